#include "common/AnsiText.h"
#include "storage/CsvUsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes give at most 1024 rows of valid UTF-8 texts with gates of the gate list, or a refusal with no
// rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view bytes(reinterpret_cast<const char*>(_Data), _Size);
    std::vector<TImportRow> rows;
    const TFileReport report = ReadCsvUsers(bytes, rows);
    if (rows.size() > 1024 || (!report.Success && (!rows.empty() || report.Reasons.empty())))
        std::abort();
    for (const TImportRow& row : rows) {
        const TUserData& user = row.User;
        if (user.Gate > gAB)
            std::abort();
        for (const std::string* text : {&user.PhoneNumber, &user.Name, &user.Recorder}) {
            if (ValidUtf8(*text) != *text)
                std::abort();
        }
    }
    return 0;
}
