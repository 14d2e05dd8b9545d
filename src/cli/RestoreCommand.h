#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// restore DIR: the settings and users of the latest backup in DIR written to the module, checked as
// settings set and users set check their files, after a diff against the module and a confirmation.
int RestoreModule(const TCliOptions& _Options, TCliSession& _Session);
