#pragma once

#include "business/ModuleFiles.h"
#include "common/TextMessage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// A line (or phone data record) of a users file whose user is not loaded, and why.
struct TBadLine {
    TTextMessage Place;
    TTextMessage Reason;
};

// A users file as every front end loads it (the user list page, users set, restore).
struct TUsersFileLoad {
    TUsersFileKind Kind = ufkUsers;
    // Why the file cannot be read; nothing of it is loaded then.
    std::optional<TTextMessage> Error;
    // The users that keep every entry rule (UserEntryFault), in the file's order.
    std::vector<TFileUser> Users;
    // The lines that cannot be loaded: those the reader could not read and those whose user breaks an
    // entry rule; at most TFileReport::MaxListedLines of the reader's are listed, BadLineCount counts all.
    std::vector<TBadLine> BadLines;
    std::size_t BadLineCount = 0;
};

// Reads the file by its kind (UsersFileKind) and applies the entry rules to each of its users; the
// older program's marks for itself as the recorder are the program's own name (FileRecorder).
TUsersFileLoad LoadUsersFile(const std::string& _FileName);

// Why the file's users are not to be taken, none when they are: the file cannot be read, or some of its
// lines cannot be loaded and the user did not choose to load the rest (_LoadTheRest).
std::optional<TTextMessage> UsersFileRefusal(const TUsersFileLoad& _Load, bool _LoadTheRest);

// For the question whether to load the rest: how many lines cannot be loaded.
TTextMessage BadLinesHeading(const TUsersFileLoad& _Load);
TTextMessage LoadTheRestQuestion();

// For the confirmation of a replacement by the file's users: the lines of the file whose users will not
// be on the module; none when every line is loaded.
std::optional<TTextMessage> LeftOutNote(const TUsersFileLoad& _Load);
