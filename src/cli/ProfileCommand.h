#pragma once

#include "cli/CliOptions.h"

class TConfigurationFile;

// profile add|list|delete: the relay connections remembered by name in the configuration file, the
// ones the windows offer.
int ProfileCommand(const TCliOptions& _Options, const TConfigurationFile& _Configuration);
// --profile NAME: the remembered connection put in _Options; an exit code with the reason on standard
// error when there is none of that name.
int UseProfile(TCliOptions& _Options, const TConfigurationFile& _Configuration);
