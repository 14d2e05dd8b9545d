#include "storage/LogRows.h"
#include "storage/Schedule.h"
#include "storage/UserRows.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Any select result reads: users never include the program's own row or a nameless one, and the
// schedule hours are always two digits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _Data, std::size_t _Size) {
    const std::string_view result(reinterpret_cast<const char*>(_Data), _Size);
    (void)EventsFromLogRows(result);
    for (const TUserData& user : UsersFromUserRows(result)) {
        if (user.Name.empty() || user.Name == RemoterUserName || !user.ExistsInModule)
            std::abort();
    }
    std::string begin;
    std::string end;
    ScheduleFromSchemaRows(result, begin, end);
    for (const std::string* hour : {&begin, &end}) {
        if (hour->size() != 2 || !std::isdigit(static_cast<unsigned char>((*hour)[0])) ||
            !std::isdigit(static_cast<unsigned char>((*hour)[1])))
            std::abort();
    }
    return 0;
}
