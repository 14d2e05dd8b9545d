#pragma once

#include "cli/CliOptions.h"

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

struct TFileReport;

// A command's result on standard output: _Text, or with --json an object that starts with its schema
// and holds _Json (a list goes under _ListName).
void Print(const TCliOptions& _Options, const nlohmann::ordered_json& _Json, const std::string& _Text,
           const std::string& _ListName = {});
// The one line a successful write ends with ({"done": ...} with --json). Standard output carries the
// result with --quiet too: --quiet quiets standard error only.
int Done(const TCliOptions& _Options, const std::string& _What);
// After saving _What to the -o file with the exit code _Exit: when it is ceDone, the line "saved WHAT to
// FILE" ({"done": ..., "file": FILE} with --json); _Exit.
int Saved(const TCliOptions& _Options, int _Exit, const std::string& _What);
// What a write would send, for --dry-run: _Title, then each item of _Items on a line of its own.
void PrintItems(const std::string& _Title, const std::string& _Items, char _Separator = '\r');
// "1 user", "2 users".
std::string Counted(std::size_t _Count, const std::string& _Thing);
// One line that says what is wrong, then where the help is (or the help itself); the usage exit code.
int UsageError(const ECliUsage& _Error);
// A file written, or what kept it from being written on standard error: ceDone or ceBadFile.
int FileResult(const TFileReport& _Report, const std::string& _FileName);
// The same for a users file, which leaves out the users whose texts it cannot hold: each is named, and
// any makes it ceBadFile.
int UsersFileResult(const TFileReport& _Report, const std::string& _FileName);
