#pragma once

#include "business/UserEntry.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A command line that cannot be understood; the text says what is wrong.
class ECliUsage : public std::runtime_error {
public:
    // _Command: the command whose help tells more, empty for the program's. _Help: a help to show in
    // place of the pointer to it.
    explicit ECliUsage(const std::string& _What, std::string _Command = {}, std::string _Help = {})
        : std::runtime_error(_What), m_Command(std::move(_Command)), m_Help(std::move(_Help)) {}

    const std::string& Command() const { return m_Command; }
    const std::string& Help() const { return m_Help; }

private:
    std::string m_Command;
    std::string m_Help;
};

enum TCliConnection { ccUSB, ccUSBSocket, ccDemo, ccTCP };

// What the command line asks for.
struct TCliOptions {
    std::string Help; // the help or the version asked for: printed on standard output, nothing else done
    TCliConnection Connection = ccUSB;
    std::string SocketPath;
    std::string Host;
    unsigned Port = 2016;
    std::string SimIdentifier;
    std::string Profile; // a remembered relay connection, by its name: the connection to use
    int ConnectTimeoutSeconds = 30;
    int TimeoutSeconds = 60; // an operation without progress for so long is cancelled
    bool NoBackup = false;
    std::string Language; // an id or a name of the language manager; English when empty
    bool Json = false;
    bool Raw = false;         // the module's key=value forms instead of words
    bool Quiet = false;       // no progress, no informational lines
    bool Verbose = false;     // the connection's steps on standard error
    bool ShowSecrets = false; // passwords in clear in the readable and dry-run output
    std::string PasswordFile;
    std::string Output; // -o FILE
    bool DryRun = false;
    bool Force = false;
    std::vector<std::string> Command;   // the command's words, e.g. {"settings", "get"}
    std::vector<std::string> Arguments; // the words after them
    // users add and users modify: the values given (the name and phone number only with modify)
    TUserChange User;
    bool AllowEmpty = false;         // users set, restore
    bool Watch = false;              // status
    bool Yes = false;                // restore: no question asked
    std::optional<std::string> From; // events
    std::optional<std::string> To;
    std::optional<int> Days;
    std::string NewPassword; // password: asked for before connecting, never given on the command line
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
