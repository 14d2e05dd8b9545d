#pragma once

#include <optional>
#include <string>

// The connection password in the first line of a file, without its line end (LF or CR LF, as a file
// written on Windows has it). Nothing, with the reason in _Problem, when the file cannot be read or
// holds no password.
std::optional<std::string> ReadPasswordFile(const std::string& _FileName, std::string& _Problem);
