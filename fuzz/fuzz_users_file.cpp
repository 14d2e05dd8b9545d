#include "common/AnsiText.h"
#include "storage/Users.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any bytes load into a list that keeps its invariants: at most 1000 valid users, every one named after
// its key, marked as an add, with texts of valid UTF-8 that the users file can carry.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view text(reinterpret_cast<const char*>(_Data), _Size);
    TUsers users;
    const TFileReport report = users.LoadText(text);
    if (!report.Success || users.Valid() > TUsers::MaxValid || users.Valid() != users.Count())
        std::abort();
    for (const std::string& name : users.Valids()) {
        TUserData user;
        if (!users.Get(name, user) || user.Name != name || name.empty() || user.Operation != oAdd ||
            user.ExistsInModule)
            std::abort();
        for (const std::string* field : {&user.Name, &user.PhoneNumber, &user.Recorder}) {
            if (ValidUtf8(*field) != *field || field->find_first_of(";\r\n") != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
