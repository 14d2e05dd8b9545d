#pragma once

#include "common/TextMessage.h"
#include "storage/Event.h"
#include "storage/FileReport.h"
#include "storage/UserData.h"

#include <array>
#include <string>
#include <vector>

// What a settings file gives: every setting (a settings file of this program) or part of them over the
// module's own (a data file of the older product).
enum TSettingsFileKind { sfkSettings, sfkTovik };

TSettingsFileKind SettingsFileKind(const std::string& _FileName);

// A user of a users file and where the file holds it: "line N" of a .BRBU or .CSV file, "record N" of a
// .BPD file (TXT_USERS_LINE, TXT_USERS_RECORD), or "N. row" of the user list page (TXT_USER_ROW).
struct TFileUser {
    TUserData User;
    TTextMessage Place;
    // The row of the user list page that the user fills, from 0: a CSV record or phone data record
    // fills the row of its position, a users file's line the next row.
    std::size_t Row = 0;
};

// The kind of users file, by its extension in any letter case: .CSV, .BPD, and any other a users file
// (.BRBU), as TUsers::Save writes any name but a .CSV one.
enum TUsersFileKind { ufkUsers, ufkCsv, ufkPhoneData };
TUsersFileKind UsersFileKind(const std::string& _FileName);

// The recorder that a user of a file gets: an empty one and the older program's marks for itself
// ("<Remoter>" alone or followed by its version) are the program's own name.
std::string FileRecorder(const std::string& _Recorder);

// The users of a .CSV or .BPD file, any other as a .BRBU file, as the user list page takes them in:
// empty rows (no name and no phone number) are left out, a row without a gate opens gate A, the
// recorder is FileRecorder's. A row with a phone number but no name is kept, so that a check refuses
// it rather than losing it. Every user is to be added (oAdd). No entry rule is applied here:
// LoadUsersFile (business/UsersFileLoad.h) applies them.
TFileReport ReadUsersFile(const std::string& _FileName, std::vector<TFileUser>& _Users);

// Saves the events as the event page exports them: an Excel workbook for .xlsx, aligned text for .txt,
// CSV otherwise. _Titles are the column titles (time, phone number, user, event).
TFileReport ExportEvents(const std::string& _FileName, const std::vector<TEvent>& _Events,
                         const std::array<std::string, 4>& _Titles);

// The recorder of a user the program enters without one.
inline constexpr const char* ProgramRecorder = "BR Remoter";
