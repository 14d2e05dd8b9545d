#pragma once

#include <string>
#include <string_view>
#include <vector>

// The per-user data folder (…/ORVA/Brenlo BASE/), created with every missing folder on the way, each
// owner-only. Ends with the path separator.
std::string GetAppdataPath();
// The all-users data folder from which an installed configuration file is seeded; created the same way,
// with the ordinary modes. On Linux it is below the first folder of XDG_CONFIG_DIRS; without that
// variable below the executable's own prefix's etc/xdg when that holds the folder (an installation
// under /opt/remoter, or a build folder, which keeps the seed there), else below /etc/xdg.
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

// The prefix of a program installed under <prefix>/bin (/usr for /usr/bin/remoter): its executable has
// no Localization folder beside it and <prefix>/share/remoter/Localization is there. Empty for a program
// run from its build folder or copied with its languages.
std::string GetInstallationPrefix();
// The udev rule that lets a user open the module, and the README that explains it, as hints name them:
// the installed files below the installation prefix, or the source tree's for a program run from there.
std::string GetUdevRuleName();
std::string GetReadmeName();
