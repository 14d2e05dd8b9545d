/*
 * Gives a test its own folder for as long as an object lives, and reads and writes whole files in
 * binary mode.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

TTempFolder::TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "remoter-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
    }
    m_Path = pattern;
}

TTempFolder::~TTempFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
}

std::string ReadWholeFile(const std::filesystem::path& _File) {
    std::ifstream file(_File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteWholeFile(const std::filesystem::path& _File, const std::string& _Content) {
    std::filesystem::create_directories(_File.parent_path());
    std::ofstream file(_File, std::ios::binary | std::ios::trunc);
    file << _Content;
}
