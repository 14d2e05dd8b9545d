#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// info: the module's type, firmware generation, UID and user capacity, and whether it was accepted.
int InfoCommand(const TCliOptions& _Options, TCliSession& _Session);
