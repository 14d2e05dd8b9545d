#pragma once

#include "cli/CliOptions.h"

class TStartupSequence;

// about: the version, the data and log folders, the configuration file and the languages found.
int AboutCommand(const TCliOptions& _Options, TStartupSequence& _Sequence);
