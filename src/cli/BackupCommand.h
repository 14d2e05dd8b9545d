#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// backup DIR: the module's settings, users and recent events saved into DIR (see TBackupFolder).
int BackupModule(const TCliOptions& _Options, TCliSession& _Session);
