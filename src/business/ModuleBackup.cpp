/*
 * Writes a module's settings or users to a new file before they are changed. Both save methods
 * take the same path: CreateFolder makes the module's folder, FileName picks a free name in it,
 * and a temporary TProperties or TUsers is filled from the caller's data and writes the file. The
 * object keeps only the backup folder, so the live data is never touched.
 */
#include "business/ModuleBackup.h"

#include "common/CommonMethods.h"
#include "common/PrivateFiles.h"
#include "common/UtcTime.h"
#include "storage/Properties.h"
#include "storage/Users.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

constexpr std::string_view Sender = "Backup (BusinessManager)";

std::string KindSuffix(TDataType _DataType) {
    return _DataType == dtUsers ? "-users.BRBU" : "-settings.BRBS";
}

} // namespace

TModuleBackup::TModuleBackup(std::string _Folder) : m_Folder(std::move(_Folder)) {}

std::string TModuleBackup::DefaultFolder() {
    return GetAppdataPath() + "Backups/";
}

std::string TModuleBackup::Stamp(TTime _Time) {
    return FormatUtcTime(_Time, "%Y%m%dT%H%M%SZ");
}

std::string TModuleBackup::ModuleFolderName(const std::string& _UID) {
    std::string name = _UID;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') {
            c = '_';
        }
    }
    // An empty UID still needs a folder of its own; without the "_" the file would land in the
    // backup folder itself.
    return name.empty() ? "_" : name;
}

std::string TModuleBackup::FileName(const std::string& _UID, TTime _Time, TDataType _DataType) const {
    const std::string stem = m_Folder + ModuleFolderName(_UID) + "/" + Stamp(_Time);
    std::string name = stem + KindSuffix(_DataType);
    std::error_code ignored;
    // Numbering starts at 2, so the second users backup of one second ends in "-2-users.BRBU". If
    // the check itself fails, exists returns false and the loop ends.
    for (int number = 2; std::filesystem::exists(name, ignored); ++number) {
        name = stem + "-" + std::to_string(number) + KindSuffix(_DataType);
    }
    return name;
}

bool TModuleBackup::CreateFolder(const std::string& _UID, TTextMessage& _Error) const {
    const std::filesystem::path folder = std::filesystem::path(m_Folder) / ModuleFolderName(_UID);
    if (!CreatePrivateFolders(folder)) {
        _Error = {"TXT_FILE_BACKUP_FOLDER", {folder.string(), std::strerror(errno)}};
        return false;
    }
    return true;
}

TFileReport TModuleBackup::SaveSettings(const std::string& _UID, TTime _Time,
                                        const TSettingsSnapshot& _Settings, std::string& _Path) const {
    TTextMessage error;
    // The folder has to exist before the file is written. On failure _Path is left as the caller
    // passed it.
    if (!CreateFolder(_UID, error)) {
        return FailedReport(Sender, error);
    }
    TProperties properties;
    for (const TProperty& property : _Settings.Properties) {
        properties.SetValue(property.Key, property.Value, true);
    }
    // _Path is set before the save, so the caller knows the file's name even when the report says
    // that writing failed.
    _Path = FileName(_UID, _Time, dtProperties);
    return properties.Save(_Path, _Settings.ShemaBegin, _Settings.ShemaEnd);
}

TFileReport TModuleBackup::SaveUsers(const std::string& _UID, TTime _Time,
                                     const std::vector<TUserData>& _Users, std::string& _Path) const {
    TTextMessage error;
    if (!CreateFolder(_UID, error)) {
        return FailedReport(Sender, error);
    }
    TUsers users;
    for (const TUserData& user : _Users) {
        users.AddOrModify(user.Name, user);
    }
    _Path = FileName(_UID, _Time, dtUsers);
    return users.Save(_Path);
}
