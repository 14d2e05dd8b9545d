/*
 * Finds the backups in one folder by the names of its entries, and picks a free name for the next
 * one. Sets turns the listing into a map from stem to backup, LatestOf takes a module's newest
 * entry from it, and Latest decides which module's backup to offer. The folder is listed anew on
 * each search and nothing here writes to disk, so an entry's module, day and number come from its
 * name alone.
 */
#include "business/BackupFolder.h"

#include "business/ModuleBackup.h"
#include "common/UtcTime.h"

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <tuple>
#include <utility>

namespace {

// The file pattern in Sets spells out the settings and users endings again, so a change here must
// be made there too.
const std::string SettingsExtension = ".BRBS";
const std::string UsersExtension = ".BRBU";
const std::string EventsExtension = ".xlsx";

// The day becomes midnight UTC and is formatted in UTC, so the local time zone cannot shift it.
std::string DayText(std::chrono::year_month_day _Day) {
    return FormatUtcTime(std::chrono::sys_days(_Day), "%Y-%m-%d");
}

// A backup found: its module's name, its day, number and form (a folder after older files) for the
// order, its files.
struct TFound {
    std::string ModuleName;
    // Compared from left to right. A YYYY-MM-DD date sorts as text in calendar order, so the
    // number matters only within one day and the form only within one number.
    std::tuple<std::string, int, bool> Order;
    TBackupSet Set;
};

bool IsRegularFile(const std::filesystem::path& _Path) {
    std::error_code error;
    return std::filesystem::is_regular_file(_Path, error);
}

// Backup folders, and the files of older backups beside them. A folder being written has a hidden name
// that matches neither.
std::map<std::string, TFound> Sets(const std::string& _Folder) {
    static const std::regex folderName(R"(^(.+)_(\d{4}-\d{2}-\d{2})(-(\d+))?$)");
    static const std::regex fileName(R"(^(.+)_(\d{4}-\d{2}-\d{2})(-(\d+))?\.(BRBS|BRBU)$)");
    std::map<std::string, TFound> sets;
    std::error_code error;
    // A folder that cannot be opened gives no entries here, and so an empty map, instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(_Folder, error)) {
        const std::string name = entry.path().filename().string();
        std::smatch match;
        const bool folder = entry.is_directory(error) && std::regex_match(name, match, folderName);
        if (!folder && !(IsRegularFile(entry.path()) && std::regex_match(name, match, fileName))) {
            continue;
        }
        // The two files of an older backup, A_2024-05-01.BRBS and A_2024-05-01.BRBU, share a stem
        // and meet in one map entry. A backup folder's stem lies inside it,
        // A_2024-05-01/A_2024-05-01, so both forms can stand side by side.
        const std::filesystem::path stem =
            folder ? entry.path() / name : entry.path().parent_path() / entry.path().stem();
        TFound& found = sets[stem.string()];
        found.ModuleName = match[1];
        // A name without a number counts as 1, because NewStem starts numbering at 2. Compared as
        // an int, 10 comes after 9, which text would reverse.
        found.Order = {match[2], match[4].matched ? std::stoi(match[4]) : 1, folder};
        found.Set.Stem = stem.string();
        found.Set.ModuleName = match[1];
        if (folder) {
            found.Set.Folder = entry.path().string();
            for (const auto& [extension, file] : {std::pair{SettingsExtension, &found.Set.SettingsFile},
                                                  std::pair{UsersExtension, &found.Set.UsersFile}}) {
                // An absent file leaves its field empty, which is what LackingParts looks for.
                if (IsRegularFile(stem.string() + extension)) {
                    *file = stem.string() + extension;
                }
            }
        } else {
            (match[5] == "BRBS" ? found.Set.SettingsFile : found.Set.UsersFile) = entry.path().string();
        }
    }
    return sets;
}

std::optional<TBackupSet> LatestOf(const std::map<std::string, TFound>& _Sets, const std::string& _Module) {
    const TFound* latest = nullptr;
    for (const auto& [stem, found] : _Sets) {
        if (found.ModuleName == _Module && (latest == nullptr || found.Order > latest->Order)) {
            latest = &found;
        }
    }
    return latest == nullptr ? std::nullopt : std::optional<TBackupSet>(latest->Set);
}

} // namespace

std::string LackingParts(const TBackupSet& _Backup) {
    std::string lacking;
    if (_Backup.SettingsFile.empty()) {
        lacking = "its settings (" + SettingsExtension + ")";
    }
    if (_Backup.UsersFile.empty()) {
        lacking += (lacking.empty() ? "its users (" : " and its users (") + UsersExtension + ")";
    }
    return lacking;
}

std::string BackupName(const TBackupSet& _Backup) {
    return _Backup.Folder.empty() ? _Backup.Stem : _Backup.Folder;
}

TBackupFolder::TBackupFolder(std::string _Folder) : m_Folder(std::move(_Folder)) {}

std::string TBackupFolder::NewStem(const std::string& _UID, std::chrono::year_month_day _Day) const {
    const std::string base =
        (std::filesystem::path(m_Folder) / (TModuleBackup::ModuleFolderName(_UID) + "_" + DayText(_Day)))
            .string();
    std::string stem = base;
    std::error_code ignored;
    // A candidate must be free both as a folder and with each extension: with A_2024-05-01 and
    // A_2024-05-01-2 taken, the result ends in -3. Nothing is created here, so a second call
    // before the backup is written can give the same name.
    for (int number = 2; std::filesystem::exists(stem, ignored) ||
                         std::filesystem::exists(stem + SettingsExtension, ignored) ||
                         std::filesystem::exists(stem + UsersExtension, ignored) ||
                         std::filesystem::exists(stem + EventsExtension, ignored);
         ++number) {
        stem = base + "-" + std::to_string(number);
    }
    return stem;
}

std::optional<TBackupSet> TBackupFolder::Latest(const std::string& _UID, std::string& _Problem) const {
    std::error_code error;
    if (!std::filesystem::is_directory(m_Folder, error)) {
        _Problem = m_Folder + " is no folder";
        return std::nullopt;
    }
    const std::map<std::string, TFound> sets = Sets(m_Folder);
    if (auto own = LatestOf(sets, TModuleBackup::ModuleFolderName(_UID))) {
        return own;
    }
    // The set drops repeats, so its size counts distinct modules, not backups.
    std::set<std::string> modules;
    for (const auto& [stem, found] : sets) {
        modules.insert(found.ModuleName);
    }
    if (modules.size() == 1) {
        return LatestOf(sets, *modules.begin());
    }
    if (modules.empty()) {
        _Problem = m_Folder + " holds no backup (a folder UID_YYYY-MM-DD)";
    } else {
        std::string names;
        for (const std::string& module : modules) {
            names += (names.empty() ? "" : ", ") + module;
        }
        _Problem = m_Folder + " holds no backup of this module but those of several others: " + names;
    }
    return std::nullopt;
}
