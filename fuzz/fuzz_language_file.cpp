/*
 * Parses the input as a language file, checks the skipped lines and calls the readers once.
 */
#include "common/LanguageFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any bytes parse; the skipped line numbers name lines of the input, in ascending order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view text(reinterpret_cast<const char*>(_Data), _Size);
    const auto file = TLanguageFile::Parse(text);
    // The last line needs no line break, hence the one added.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::size_t previous = 0;
    for (const std::size_t line : file.SkippedLines()) {
        // Starting from 0 also rejects line number 0, so numbering begins at 1.
        if (line <= previous || line > lines)
            std::abort();
        previous = line;
    }
    (void)file.Id();
    (void)file.Name();
    (void)file.Value(TLanguageFile::ConstantsSection, "Yes");
    return 0;
}
