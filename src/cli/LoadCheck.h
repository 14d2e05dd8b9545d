#pragma once

#include "cli/CliOptions.h"
#include "storage/FileReport.h"

#include <string>

// A file whose lines could not all be read is written only with --force; nothing is written after a
// failure. Names the skipped lines and the failure on standard error; 0 when the file may be written.
int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName);

struct TUsersFileLoad;

// The same for a users file as LoadUsersFile loaded it: each line that cannot be loaded is named with
// its reason; such a file is written only with --force, and then the lines that will not be on the
// module are named once more. 0 when the file's users may be written.
int CheckUsersLoad(const TCliOptions& _Options, const TUsersFileLoad& _Load, const std::string& _FileName);
