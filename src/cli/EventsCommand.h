#pragma once

#include "cli/CliOptions.h"
#include "storage/Event.h"

#include <string>
#include <vector>

class TCliSession;

// events [--from DATE] [--to DATE] [--days N] [-o FILE]: the module's events of those days, printed or
// exported to FILE.
int EventsCommand(const TCliOptions& _Options, TCliSession& _Session);
// The events exported to _FileName (its ending says the kind) with the column titles of the program's
// language; ceDone, or ceBadFile with the reason on standard error.
int SaveEventsFile(const std::string& _FileName, const std::vector<TEvent>& _Events);
