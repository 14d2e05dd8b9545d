#pragma once

#include "cli/CliOptions.h"
#include "storage/FileReport.h"

#include <string>
#include <vector>

class TBusinessFacade;
struct TUserData;
struct TUsersFileLoad;

// A file whose lines could not all be read is written only with --force; nothing is written after a
// failure. Names the skipped lines and the failure on standard error; 0 when the file may be written.
int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName);

// The same for a users file as LoadUsersFile loaded it: each line that cannot be loaded is named with
// its reason; such a file is written only with --force, and then the lines that will not be on the
// module are named once more. 0 when the file's users may be written.
int CheckUsersLoad(const TCliOptions& _Options, const TUsersFileLoad& _Load, const std::string& _FileName);

// A settings file put over the module's settings, read before: checked as CheckLoad checks it, and
// refused with a missing key unless --force (which keeps the module's values for those keys). 0 when the
// business manager holds what is to be written.
int LoadSettingsToWrite(const TCliOptions& _Options, TBusinessFacade& _Business,
                        const std::string& _FileName);

// The users of a users file that is to replace the module's: checked as CheckUsersLoad checks it and
// against the module's capacity (_Capacity users) before anything is written; an empty file only with
// --allow-empty. 0 with the users in _Users, else the exit code after the reasons on standard error.
int LoadUsersToWrite(const TCliOptions& _Options, int _Capacity, const std::string& _FileName,
                     std::vector<TUserData>& _Users);
