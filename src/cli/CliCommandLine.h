#pragma once

#include "cli/CliOptions.h"

#include <optional>
#include <string>
#include <vector>

// The words of a command line sorted into the command, its arguments and the options' texts, before
// any value is judged.
struct TCliWords {
    std::string Help; // the help or the version asked for: printed, nothing run
    std::vector<std::string> Command;
    std::vector<std::string> Arguments;
    TCliConnection Connection = ccUSB;
    std::string SocketPath;
    std::optional<std::string> Tcp;
    std::string SimIdentifier;
    std::string Profile;
    std::optional<std::string> ConnectTimeout;
    std::optional<std::string> Timeout;
    std::string Language;
    std::string PasswordFile;
    bool Json = false;
    bool Raw = false;
    bool ShowSecrets = false;
    bool Quiet = false;
    bool Verbose = false;
    std::string Output;
    bool NoBackup = false;
    bool DryRun = false;
    bool Force = false;
    bool AllowEmpty = false;
    bool Watch = false;
    bool Yes = false;
    bool Master = false;
    bool NoMaster = false;
    bool AllTime = false;
    bool NoAllTime = false;
    std::optional<std::string> Gate;
    std::optional<std::string> Recorder;
    std::optional<std::string> Phone;
    std::optional<std::string> Name;
    std::optional<std::string> From;
    std::optional<std::string> To;
    std::optional<std::string> Days;
};

// Sorts the arguments that follow the program name; ECliUsage when a word has no place.
TCliWords ReadCommandLine(const std::vector<std::string>& _Arguments);
