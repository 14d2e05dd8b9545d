#include "cli/PasswordFile.h"

#include "cli/InterruptWatcher.h"

#include <cerrno>
#include <cstring>
#include <fstream>

std::optional<std::string> ReadPasswordFile(const std::string& _FileName, std::string& _Problem) {
    // The file may be a pipe (--password-file <(pass show ...)), whose opening and reading wait for its
    // writer: a signal meanwhile ends the program.
    const TOutsideWait reading;
    std::ifstream file(_FileName, std::ios::binary);
    if (!file) {
        _Problem = std::string("cannot read the password file: ") + std::strerror(errno);
        return std::nullopt;
    }
    std::string password;
    std::getline(file, password);
    if (file.bad()) {
        _Problem = "cannot read the password file";
        return std::nullopt;
    }
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    if (password.empty()) {
        _Problem = "the password file holds no password in its first line";
        return std::nullopt;
    }
    return password;
}
