#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// status [--watch]: the module's inputs, outputs, signal, firmware, SIM and clock, once or as they change.
int StatusCommand(const TCliOptions& _Options, TCliSession& _Session);
