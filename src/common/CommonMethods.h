#pragma once

#include <string>
#include <string_view>
#include <vector>

// The per-user data folder (…/ORVA/Brenlo BASE/), created with every missing folder on the way, each
// owner-only. Ends with the path separator.
std::string GetAppdataPath();
// The all-users data folder from which an installed configuration file is seeded; created the same way,
// with the ordinary modes.
std::string GetCommonAppdataPath();
// The version text of a file: the program's own version for an empty name, empty for any other file.
std::string GetFileVersion(const std::string& _FileName);
// 1-based byte position of the first occurrence of _SubText in _Text (both UTF-8), 0 when there is none
// or either is empty.
int PosOf(std::string_view _SubText, std::string_view _Text);
// Fills _List with the pieces of _Text between _Delimiter characters. Empty pieces are kept, a delimiter
// at the end gives a final empty piece, and a piece that starts with a double quote is read as a quoted
// string (a doubled quote inside stands for one).
void Split(char _Delimiter, std::string_view _Text, std::vector<std::string>& _List);

// Full path of the running executable and its folder (with a trailing separator).
std::string GetExecutablePath();
std::string GetExecutableFolder();
