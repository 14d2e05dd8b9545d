#pragma once

#include "common/TextMessage.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

// A file under a fresh name in the folder of a target file, moved over the target once it is complete,
// so that a failed write never leaves half a file under the target's name. Removed unless moved.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::filesystem::path _Target);
    ~TTemporaryFile();
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    // Creates the temporary file, empty, under a name that no file had.
    bool Create(TTextMessage& _Error);
    const std::filesystem::path& Path() const { return m_Path; }
    // Writes the content, flushes it to the disk and closes the file.
    bool Write(std::string_view _Content, TTextMessage& _Error);
    // Closes the file without writing, for a writer that opens it by name itself.
    void Close();
    bool MoveIntoPlace(TTextMessage& _Error);

private:
    std::filesystem::path m_Target;
    std::filesystem::path m_Path;
    std::FILE* m_File = nullptr;
    bool m_Moved = false;
};

// Writes _Content to _FileName through a temporary file; on failure the file keeps what it held.
bool WriteFileAtomically(const std::string& _FileName, std::string_view _Content, TTextMessage& _Error);
