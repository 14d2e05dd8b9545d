#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// password: the connection password changed to the new one, which is asked for before connecting
// (see AskNewPassword).
int PasswordCommand(const TCliOptions& _Options, TCliSession& _Session);
