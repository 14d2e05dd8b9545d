/*
 * Creates folders and files with owner-only access and writes data to descriptors in full. Modes
 * are set explicitly after creation because the umask can narrow what mkdir and open apply.
 * Failures come back as false or a negative descriptor, not as exceptions.
 */
#include "common/PrivateFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr mode_t FileMode = S_IRUSR | S_IWUSR;
constexpr mode_t FolderMode = S_IRWXU;

} // namespace

bool CreatePrivateFolders(const std::filesystem::path& _Folder) {
    std::filesystem::path folder;
    for (const auto& part : _Folder) {
        folder /= part;
        // A path with a trailing slash ends in an empty part, which names no further folder.
        if (part.empty()) {
            continue;
        }
        // The umask may take bits off mkdir's mode; the chmod puts the exact mode on.
        if (::mkdir(folder.c_str(), FolderMode) == 0) {
            ::chmod(folder.c_str(), FolderMode);
        } else if (errno != EEXIST) {
            return false;
        }
    }
    std::error_code ignored;
    // EEXIST is also reported when a plain file has the name, so only this check proves that a
    // folder is there.
    return std::filesystem::is_directory(_Folder, ignored);
}

int OpenPrivateFile(const std::string& _FileName, int _Flags) {
    const int handle = ::open(_FileName.c_str(), _Flags | O_CREAT, FileMode);
    if (handle >= 0) {
        ::fchmod(handle, FileMode);
    }
    return handle;
}

bool MakePrivate(const std::filesystem::path& _FileName) {
    return ::chmod(_FileName.c_str(), FileMode) == 0;
}

bool WriteAll(int _Handle, std::string_view _Data) {
    std::size_t written = 0;
    while (written < _Data.size()) {
        // write may take fewer bytes than asked: if 4096 of 10000 are taken, the next round offers
        // the remaining 5904.
        const auto result = ::write(_Handle, _Data.data() + written, _Data.size() - written);
        if (result < 0) {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}
