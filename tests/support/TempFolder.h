#pragma once

#include <filesystem>
#include <string>

// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_Path; }
    // The folder's path with a trailing separator, as the program's folder helpers return paths.
    std::string Folder() const { return m_Path.string() + "/"; }

private:
    std::filesystem::path m_Path;
};

std::string ReadWholeFile(const std::filesystem::path& _File);
void WriteWholeFile(const std::filesystem::path& _File, const std::string& _Content);
