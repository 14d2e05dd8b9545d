#pragma once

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
// .BPD file.
struct TFileUser {
    TUserData User;
    std::string Place;
};

// The users of a .BRBU, .CSV or .BPD file (by the extension) as the user list page takes them in: empty
// rows (no name and no phone number) are left out, a row without a gate opens gate A, an empty recorder
// and the older program's mark for itself are the program's own name. A row with a phone number but no name
// is kept, so that a check refuses it rather than losing it. Every user is to be added (oAdd).
TFileReport ReadUsersFile(const std::string& _FileName, std::vector<TFileUser>& _Users);

// Saves the events as the event page exports them: an Excel workbook for .xlsx, aligned text for .txt,
// CSV otherwise. _Titles are the column titles (time, phone number, user, event).
TFileReport ExportEvents(const std::string& _FileName, const std::vector<TEvent>& _Events,
                         const std::array<std::string, 4>& _Titles);

// The recorder of a user the program enters without one.
inline constexpr const char* ProgramRecorder = "BR Remoter";
