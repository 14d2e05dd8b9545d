#pragma once

#include "cli/CliOptions.h"

class TCliSession;

// settings get [-o FILE]: the module's settings and access period, printed or saved to a .BRBS file.
int SettingsGet(const TCliOptions& _Options, TCliSession& _Session);
// settings set FILE: a .BRBS file, or a .TVD file over the module's settings, written to the module.
int SettingsSet(const TCliOptions& _Options, TCliSession& _Session);
// settings put KEY=VALUE...: those keys changed over the module's settings and written.
int SettingsPut(const TCliOptions& _Options, TCliSession& _Session);
