#pragma once

#include <chrono>
#include <optional>
#include <string>

// The files of one backup of a module in a folder the user names: UID_YYYY-MM-DD.BRBS (settings),
// .BRBU (users) and .xlsx (events), the UID made safe as a file name; a number after the date
// (UID_YYYY-MM-DD-2) keeps an earlier backup of the same day.
struct TBackupSet {
    std::string Stem; // the path without the extension
    std::string ModuleName;
    std::string SettingsFile; // empty when the set has none
    std::string UsersFile;    // empty when the set has none
};

class TBackupFolder {
public:
    explicit TBackupFolder(std::string _Folder);

    // The stem of a new backup of the module on _Day: the first whose files are none of them there.
    std::string NewStem(const std::string& _UID, std::chrono::year_month_day _Day) const;
    // The latest backup of the module (by day, then number). When the folder holds none of it but
    // those of one other module, that one's latest (a module replaced by another). None, with the
    // reason in _Problem, otherwise.
    std::optional<TBackupSet> Latest(const std::string& _UID, std::string& _Problem) const;

private:
    std::string m_Folder;
};
