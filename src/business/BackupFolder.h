#pragma once

#include <chrono>
#include <optional>
#include <string>

// One backup of a module in a folder the user names: a folder UID_YYYY-MM-DD of its own, the UID made
// safe as a file name, holding UID_YYYY-MM-DD.BRBS (settings), .BRBU (users) and .xlsx (events); a
// number after the date (UID_YYYY-MM-DD-2) keeps an earlier backup of the same day. The folder gets its
// name only when all its files are written (TPendingBackup). Older backups are the same files directly
// in the user's folder.
struct TBackupSet {
    std::string Stem;   // the path of its files without the extension
    std::string Folder; // the backup's own folder; empty for an older backup
    std::string ModuleName;
    std::string SettingsFile; // empty when the set has none
    std::string UsersFile;    // empty when the set has none
};

// What a backup lacks of the parts a restore writes, as "its users (.BRBU)"; empty when it is whole.
std::string LackingParts(const TBackupSet& _Backup);
// The backup as the user finds it: its folder, or the stem of an older one's files.
std::string BackupName(const TBackupSet& _Backup);

class TBackupFolder {
public:
    explicit TBackupFolder(std::string _Folder);

    // The folder of a new backup of the module on _Day, also the stem of its files' names inside it: the
    // first name that is neither a folder nor the stem of an older backup's files there.
    std::string NewStem(const std::string& _UID, std::chrono::year_month_day _Day) const;
    // The latest backup of the module (by day, then number; a backup folder before an older backup of
    // the same name). When the folder holds none of it but
    // those of one other module, that one's latest (a module replaced by another). None, with the
    // reason in _Problem, otherwise.
    std::optional<TBackupSet> Latest(const std::string& _UID, std::string& _Problem) const;

private:
    std::string m_Folder;
};
