#pragma once

#include "business/UserEntry.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A command line that cannot be understood; the text says what is wrong.
class ECliUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum TCliConnection { ccUSB, ccUSBSocket, ccDemo, ccTCP };

// What the command line asks for.
struct TCliOptions {
    TCliConnection Connection = ccUSB;
    std::string SocketPath;
    std::string Host;
    unsigned Port = 2016;
    std::string SimIdentifier;
    int ConnectTimeoutSeconds = 30;
    int TimeoutSeconds = 60; // an operation without progress for so long is cancelled
    bool NoBackup = false;
    std::string Language; // an id or a name of the language manager; English when empty
    bool Json = false;
    bool Quiet = false;
    std::string PasswordFile;
    std::string Output; // -o FILE
    bool DryRun = false;
    bool Force = false;
    std::vector<std::string> Command;   // the command's words, e.g. {"settings", "get"}
    std::vector<std::string> Arguments; // the words after them
    // users add and users modify: the values given (the name and phone number only with modify)
    TUserChange User;
    bool AllowEmpty = false;         // users set
    std::optional<std::string> From; // events
    std::optional<std::string> To;
    std::optional<int> Days;
};

// The first and the last day of the events asked for.
struct TEventRange {
    std::chrono::year_month_day First;
    std::chrono::year_month_day Last;
};

// Reads the arguments that follow the program name.
TCliOptions ParseCliOptions(const std::vector<std::string>& _Arguments);
// The days of the events command on _Today; ECliUsage when they leave the years the module holds.
TEventRange CliEventRange(const TCliOptions& _Options, std::chrono::year_month_day _Today);
std::string CliUsage();
