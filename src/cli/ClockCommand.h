#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// clock: the module's clock set to now (UTC), then read back.
int ClockCommand(const TCliOptions& _Options, TCliSession& _Session);
