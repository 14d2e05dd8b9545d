/*
 * Replaces a file in one step by filling a hidden file beside it and renaming that over the
 * target. The calls run in the order Create, then Write or Close, then MoveIntoPlace. The object
 * keeps the open handle, the temporary path and whether the move happened, and from these the
 * destructor knows what is left to close and remove.
 */
#include "storage/TemporaryFile.h"

#include "common/PrivateFiles.h"
#include "common/RandomSuffix.h"
#include "storage/StorageText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace {

constexpr int CreateAttempts = 16;

std::string ErrnoText() {
    return std::strerror(errno);
}

} // namespace

TTemporaryFile::TTemporaryFile(std::filesystem::path _Target) : m_Target(std::move(_Target)) {}

TTemporaryFile::~TTemporaryFile() {
    Close();
    if (!m_Path.empty() && !m_Moved) {
        std::error_code ignored;
        std::filesystem::remove(m_Path, ignored);
    }
}

// For the target dir/a.txt a candidate is dir/.a.txt.SUFFIX.tmp. Staying in the target's folder
// keeps both names on one file system, which the final rename needs.
bool TTemporaryFile::Create(TTextMessage& _Error) {
    const std::string hiddenName = "." + m_Target.filename().string() + ".";
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const auto candidate = m_Target.parent_path() / (hiddenName + RandomSuffix() + ".tmp");
        // O_EXCL: fail instead of opening a file that exists already.
        const int handle = OpenPrivateFile(candidate.string(), O_WRONLY | O_EXCL | O_CLOEXEC);
        if (handle >= 0) {
            m_Path = candidate;
            m_File = ::fdopen(handle, "wb");
            if (m_File) {
                return true;
            }
            ::close(handle);
            break;
        }
        // Only a name already taken is worth another try; a missing folder or a refused permission
        // would fail again.
        if (errno != EEXIST) {
            break;
        }
    }
    _Error = StorageMessage(stFileCannotCreateIn, {m_Target.string(), ErrnoText()});
    return false;
}

// Needs the open handle from Create and closes it on success and failure alike, so it can run only
// once.
bool TTemporaryFile::Write(std::string_view _Content, TTextMessage& _Error) {
    bool written = std::fwrite(_Content.data(), 1, _Content.size(), m_File) == _Content.size() &&
                   std::fflush(m_File) == 0;
#ifndef _WIN32
    // fflush only hands the data to the system; without fsync the rename could reach the disk
    // before the content does.
    written = written && fsync(fileno(m_File)) == 0;
#endif
    if (!written) {
        _Error = StorageMessage(stFileCannotWrite, {m_Target.string(), ErrnoText()});
    }
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    // A failed close counts as a failed write, but it does not replace the message of an earlier
    // error.
    if (written && !closed) {
        _Error = StorageMessage(stFileCannotWrite, {m_Target.string(), ErrnoText()});
    }
    return written && closed;
}

void TTemporaryFile::Close() {
    if (m_File) {
        std::fclose(m_File);
        m_File = nullptr;
    }
}

bool TTemporaryFile::MoveIntoPlace(TTextMessage& _Error) {
    // A writer that opened the file by name may have made it anew, with its own mode.
    if (!MakePrivate(m_Path)) {
        _Error = StorageMessage(stFileCannotMakePrivate, {m_Target.string(), ErrnoText()});
        return false;
    }
    std::error_code error;
    std::filesystem::rename(m_Path, m_Target, error);
    if (error) {
        _Error = StorageMessage(stFileCannotReplace, {m_Target.string(), error.message()});
        return false;
    }
    m_Moved = true;
    return true;
}

bool WriteFileAtomically(const std::string& _FileName, std::string_view _Content, TTextMessage& _Error) {
    TTemporaryFile file(_FileName);
    return file.Create(_Error) && file.Write(_Content, _Error) && file.MoveIntoPlace(_Error);
}
