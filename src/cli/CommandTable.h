#pragma once

#include "cli/CliOptions.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TCliSession;
class TQueueDispatcher;
class TStartupSequence;

// One command of the command line: its words and what runs it, either on the program alone (Local) or
// on a module, connected before it runs (OnModule).
struct TCliCommand {
    std::string_view Words; // as typed, e.g. "settings get"
    // A command that connects to nothing: run before any --profile is applied.
    int (*Local)(const TCliOptions& _Options, TStartupSequence& _Sequence) = nullptr;
    // What the command asks of the user, asked before connecting and kept in the options; 0 or the exit
    // code after the message.
    int (*Ask)(TCliOptions& _Options) = nullptr;
    // A command on the module: run on the connected session.
    int (*OnModule)(const TCliOptions& _Options, TCliSession& _Session) = nullptr;
};

// Every command, in the order of the program's help.
std::span<const TCliCommand> CliCommands();
// The command of _Words (the command's words of the options), none when there is no such command.
const TCliCommand* FindCliCommand(const std::vector<std::string>& _Words);
// Runs the command the options name. One on a module applies the --profile, asks what it needs, then
// connects, and says on standard error why it could not; the command's exit code.
int RunCliCommand(TCliOptions& _Options, TQueueDispatcher& _MainThread, TStartupSequence& _Sequence);
