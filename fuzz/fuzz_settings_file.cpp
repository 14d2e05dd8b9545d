/*
 * Loads the fuzzer's bytes once as settings text into a fresh TProperties and aborts if the
 * report, the hours or a stored value breaks a rule.
 */
#include "storage/Properties.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Any bytes load; the report names lines in ascending order, and the hours change only to real hours.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view text(reinterpret_cast<const char*>(_Data), _Size);
    TProperties properties;
    // Neither marker can pass as an hour, so an hour left untouched stays recognisable below.
    std::string begin = "xx";
    std::string end = "yy";
    const TFileReport report = properties.LoadText(text, begin, end);
    if (!report.Success || report.SkippedLines.size() > report.SkippedCount ||
        report.SkippedLines.size() > TFileReport::MaxListedLines)
        std::abort();
    // Starting from 0 rejects a line number 0 as well as repeats.
    std::size_t previous = 0;
    for (const TSkippedLine& skipped : report.SkippedLines) {
        if (skipped.Line <= previous || skipped.Reason.Key.empty())
            std::abort();
        previous = skipped.Line;
    }
    for (const std::string* hour : {&begin, &end}) {
        // Compared as text: "07" and "24" pass, "25" and "7" abort.
        if (*hour != "xx" && *hour != "yy" && (hour->size() != 2 || *hour > "24"))
            std::abort();
    }
    for (int i = 0; i < properties.Count(); ++i) {
        if (properties.Properties(i).Value.find_first_of("\r\n") != std::string::npos)
            std::abort();
    }
    return 0;
}
