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

const std::string SettingsExtension = ".BRBS";
const std::string UsersExtension = ".BRBU";
const std::string EventsExtension = ".xlsx";

std::string DayText(std::chrono::year_month_day _Day) {
    return FormatUtcTime(std::chrono::sys_days(_Day), "%Y-%m-%d");
}

// A backup found: its module's name, its day and number for the order, its files.
struct TFound {
    std::string ModuleName;
    std::tuple<std::string, int> Order;
    TBackupSet Set;
};

std::map<std::string, TFound> Sets(const std::string& _Folder) {
    static const std::regex name(R"(^(.+)_(\d{4}-\d{2}-\d{2})(-(\d+))?\.(BRBS|BRBU)$)");
    std::map<std::string, TFound> sets;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(_Folder, error)) {
        const std::string file = entry.path().filename().string();
        std::smatch match;
        if (!entry.is_regular_file(error) || !std::regex_match(file, match, name)) {
            continue;
        }
        const std::string stem = (entry.path().parent_path() / entry.path().stem()).string();
        TFound& found = sets[stem];
        found.ModuleName = match[1];
        found.Order = {match[2], match[4].matched ? std::stoi(match[4]) : 1};
        found.Set.Stem = stem;
        found.Set.ModuleName = match[1];
        (match[5] == "BRBS" ? found.Set.SettingsFile : found.Set.UsersFile) = entry.path().string();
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

TBackupFolder::TBackupFolder(std::string _Folder) : m_Folder(std::move(_Folder)) {}

std::string TBackupFolder::NewStem(const std::string& _UID, std::chrono::year_month_day _Day) const {
    const std::string base =
        (std::filesystem::path(m_Folder) / (TModuleBackup::ModuleFolderName(_UID) + "_" + DayText(_Day)))
            .string();
    std::string stem = base;
    std::error_code ignored;
    for (int number = 2; std::filesystem::exists(stem + SettingsExtension, ignored) ||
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
    std::set<std::string> modules;
    for (const auto& [stem, found] : sets) {
        modules.insert(found.ModuleName);
    }
    if (modules.size() == 1) {
        return LatestOf(sets, *modules.begin());
    }
    if (modules.empty()) {
        _Problem = m_Folder + " holds no backup (UID_YYYY-MM-DD.BRBS or .BRBU)";
    } else {
        std::string names;
        for (const std::string& module : modules) {
            names += (names.empty() ? "" : ", ") + module;
        }
        _Problem = m_Folder + " holds no backup of this module but those of several others: " + names;
    }
    return std::nullopt;
}
