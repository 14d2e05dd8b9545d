// Loads arbitrary bytes as the program's INI file, saves one setting into it as the program does, and
// checks that the saved value reads back and that every other setting the program reads kept its value.
#include "common/IniFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace {

using TSettingName = std::pair<const char*, const char*>;

// The settings compared before and after the save. TCP Server is the one written, so the
// comparison leaves it out.
constexpr std::array<TSettingName, 14> ProgramSettings{{{"USB", "Auto"},
                                                        {"TCP", "Server"},
                                                        {"TCP", "Port"},
                                                        {"TCP", "SIM"},
                                                        {"UI", "Language"},
                                                        {"Common", "Work.Directory"},
                                                        {"Languages", "1038"},
                                                        {"Logging", "Info"},
                                                        {"Logging", "Debug"},
                                                        {"Logging", "Status"},
                                                        {"RecentRelays", "Count"},
                                                        {"RecentRelays", "Server1"},
                                                        {"RecentRelays", "Name1"},
                                                        {"RecentRelays", "SIM1"}}};

// The path is made once and shared by every load and save of the process. The process id in the
// folder name keeps fuzzers running in parallel from overwriting each other's file.
const std::string& FileName() {
    static const std::string name = [] {
        const auto folder = std::filesystem::temp_directory_path() /
                            ("fuzz_configuration_file." + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "remoter.ini").string();
    }();
    return name;
}

// Aborts rather than using assert, so the checks also work in builds with NDEBUG, and the fuzzer
// records the input as a crash.
void Check(bool _Condition) {
    if (!_Condition) {
        std::abort();
    }
}

} // namespace

// The first line is the value saved (a text box's text: no control characters), the rest the file as it was.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view input(reinterpret_cast<const char*>(_Data), _Size);
    // Without a line break find returns npos, and the minimum makes the whole input the value.
    const std::size_t lineEnd = std::min(input.find('\n'), input.size());
    const std::string value(input.substr(0, lineEnd));
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters.
    if (std::any_of(value.begin(), value.end(),
                    [](char _C) { return static_cast<unsigned char>(_C) < 0x20; })) {
        return 0;
    }
    // Steps over the line break. For 5 bytes without one, the start is min(6, 5) = 5 and the
    // content is empty, whereas substr(6) would throw.
    const std::string_view content = input.substr(std::min(lineEnd + 1, input.size()));
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(FileName(), std::ios::binary | std::ios::trunc).write(content.data(), content.size());

    // Loaded ahead of the save, to supply the original values for the comparison.
    TIniFile before(FileName());
    // A refused file is a valid outcome and ends the run.
    if (!before.Load()) {
        return 0;
    }
    TIniFile file(FileName());
    // The same bytes have just loaded once, so a refusal here is a failure.
    Check(file.Load());
    (void)file.ReadInteger("Logging", "Info", 1);
    file.WriteString("TCP", "Server", value);
    Check(file.Save());

    // A fresh object, so the checks see what reached the file and not what the writer holds in
    // memory.
    TIniFile after(FileName());
    Check(after.Load());
    Check(after.ReadString("TCP", "Server") == value);
    for (const auto& [section, key] : ProgramSettings) {
        // Wrapped in string_view to compare the texts, not the pointers.
        if (std::string_view(section) != "TCP" || std::string_view(key) != "Server") {
            Check(after.ReadString(section, key) == before.ReadString(section, key));
        }
    }
    return 0;
}
