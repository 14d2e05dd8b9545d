#pragma once

#include "business/BusinessRecords.h"
#include "storage/FileReport.h"
#include "storage/UserData.h"

#include <chrono>
#include <string>
#include <vector>

// The module's data saved before a write, so that a write that goes wrong can be undone by loading the
// backup: one folder per module, named by its UID, below the backup folder; one file per write, named by
// the time in UTC and the kind, written by the settings and users files' own writers.
class TModuleBackup {
public:
    using TTime = std::chrono::system_clock::time_point;

    // _Folder: the backup folder, with the trailing separator.
    explicit TModuleBackup(std::string _Folder);

    // "Backups/" in the program's private data folder.
    static std::string DefaultFolder();
    // _Time in UTC as 20261220T104512Z.
    static std::string Stamp(TTime _Time);
    // The module's folder name: the UID with every character that could leave the folder or is not
    // portable in a file name replaced by "_".
    static std::string ModuleFolderName(const std::string& _UID);
    // The file a backup of _DataType (dtProperties or dtUsers) made at _Time gets; a number after the
    // time keeps an earlier backup of the same second.
    std::string FileName(const std::string& _UID, TTime _Time, TDataType _DataType) const;

    // Each gives the file's name in _Path; the folders are created readable by their owner only.
    TFileReport SaveSettings(const std::string& _UID, TTime _Time, const TSettingsSnapshot& _Settings,
                             std::string& _Path) const;
    TFileReport SaveUsers(const std::string& _UID, TTime _Time, const std::vector<TUserData>& _Users,
                          std::string& _Path) const;

private:
    bool CreateFolder(const std::string& _UID, TTextMessage& _Error) const;

    std::string m_Folder;
};
