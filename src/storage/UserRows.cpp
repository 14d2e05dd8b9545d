#include "storage/UserRows.h"

#include "common/Logger.h"
#include "storage/ModuleRows.h"

namespace {

constexpr std::string_view Sender = "UsersFromUserRows (Storage.Users)";
constexpr std::size_t LastUserPosition = 10;
constexpr std::size_t SchedulePosition = 5;
constexpr std::size_t MasterPosition = 6;

TUserData UserFromRow(const std::vector<std::string>& _Row) {
    TUserData user;
    user.Name = RowValue(_Row, 2);
    user.PhoneNumber = RowValue(_Row, 3);
    user.Recorder = RowValue(_Row, 4);
    user.AllTime = _Row.size() > SchedulePosition && _Row[SchedulePosition].empty();
    user.Master = _Row.size() > MasterPosition && _Row[MasterPosition] != "U";
    user.Gate = GateOf(RowValue(_Row, 9) == "1", RowValue(_Row, 10) == "1");
    user.Operation = oNone;
    user.ExistsInModule = true;
    return user;
}

} // namespace

std::vector<TUserData> UsersFromUserRows(std::string_view _ResultText) {
    std::vector<TUserData> users;
    for (const auto& row : ModuleRows(_ResultText)) {
        const std::string name = RowValue(row, 2);
        if (name == RemoterUserName) {
            continue;
        }
        if (name.empty()) {
            AppLog(ltWarning, Sender, "USER row " + RowValue(row, 1) + " has no name and is left out");
            continue;
        }
        CheckRowLength(row, LastUserPosition, Sender, "USER");
        users.push_back(UserFromRow(row));
    }
    return users;
}
