#pragma once

#include "cli/CliOptions.h"

// list: the modules present on the USB path (a report socket or the demo's device when chosen), each
// with whether this user may open it and, when not, what grants the right.
int ListModules(const TCliOptions& _Options);
