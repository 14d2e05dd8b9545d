#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The user's data (logs, settings and users files, exports, backups, the configuration file) are kept
// readable by their owner only: files 0600, the folders the program creates 0700, whatever the umask.
inline constexpr std::filesystem::perms PrivateFileMode =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
inline constexpr std::filesystem::perms PrivateFolderMode = std::filesystem::perms::owner_all;

// Creates _Folder and every missing folder above it, each owner-only; folders that exist keep their
// mode. True when _Folder is a folder afterwards.
bool CreatePrivateFolders(const std::filesystem::path& _Folder);
// Opens _FileName for writing with the open(2) flags _Flags (O_CREAT is added) and makes it owner-only.
// Returns the descriptor, or -1 with errno set.
int OpenPrivateFile(const std::string& _FileName, int _Flags);
// Makes an existing file owner-only.
bool MakePrivate(const std::filesystem::path& _FileName);
// Writes all of _Data to the descriptor; false when the disk refused part of it.
bool WriteAll(int _Handle, std::string_view _Data);
