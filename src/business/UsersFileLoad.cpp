#include "business/UsersFileLoad.h"

#include "business/UserRules.h"

#include <algorithm>

namespace {

const char* PlaceKey(TUsersFileKind _Kind) {
    return _Kind == ufkPhoneData ? "TXT_USERS_RECORD" : "TXT_USERS_LINE";
}

} // namespace

TUsersFileLoad LoadUsersFile(const std::string& _FileName) {
    TUsersFileLoad load;
    load.Kind = UsersFileKind(_FileName);
    std::vector<TFileUser> users;
    const TFileReport report = ReadUsersFile(_FileName, users);
    if (!report.Success) {
        // A reader that fails gives one reason.
        load.Error = report.Reasons.at(0);
        return load;
    }
    load.BadLineCount = report.SkippedCount;
    for (const TSkippedLine& skipped : report.SkippedLines) {
        load.BadLines.push_back({{PlaceKey(load.Kind), {std::to_string(skipped.Line)}}, skipped.Reason});
    }
    for (TFileUser& user : users) {
        if (TUserFault fault = UserEntryFault(user.User)) {
            load.BadLines.push_back({user.Place, std::move(*fault)});
            ++load.BadLineCount;
        } else {
            load.Users.push_back(std::move(user));
        }
    }
    const auto number = [](const TBadLine& _Line) {
        return _Line.Place.Args.empty() ? 0ul : std::stoul(_Line.Place.Args[0]);
    };
    std::stable_sort(load.BadLines.begin(), load.BadLines.end(),
                     [&](const TBadLine& _A, const TBadLine& _B) { return number(_A) < number(_B); });
    return load;
}

std::optional<TTextMessage> UsersFileRefusal(const TUsersFileLoad& _Load, bool _LoadTheRest) {
    if (_Load.Error) {
        return _Load.Error;
    }
    if (_Load.BadLineCount > 0 && !_LoadTheRest) {
        return TTextMessage{"TXT_USERS_BAD_LINES", {std::to_string(_Load.BadLineCount)}};
    }
    return std::nullopt;
}

TTextMessage BadLinesHeading(const TUsersFileLoad& _Load) {
    return {"TXT_USERS_BAD_LINES_HEADING", {std::to_string(_Load.BadLineCount)}};
}

TTextMessage LoadTheRestQuestion() {
    return {"TXT_USERS_LOAD_REST", {}};
}

std::optional<TTextMessage> LeftOutNote(const TUsersFileLoad& _Load) {
    if (_Load.BadLineCount == 0) {
        return std::nullopt;
    }
    std::string places;
    for (const TBadLine& line : _Load.BadLines) {
        places +=
            (places.empty() ? "" : ", ") + (line.Place.Args.empty() ? std::string() : line.Place.Args[0]);
    }
    if (_Load.BadLineCount > _Load.BadLines.size()) {
        places += ", …";
    }
    return TTextMessage{_Load.Kind == ufkPhoneData ? "TXT_USERS_LEFT_OUT_RECORDS"
                                                   : "TXT_USERS_LEFT_OUT_LINES",
                        {std::to_string(_Load.BadLineCount), places}};
}
