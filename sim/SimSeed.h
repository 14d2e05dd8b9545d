#pragma once

#include "common/Clock.h"
#include "sim/SimRecord.h"

#include <vector>

// Contents of a module that has been in use for a while, the same on every run.

// USER records: distinct names (surname and given name) and +36 mobile numbers, a mix of masters and
// plain users, of gate outputs and of users bound to the schedule.
std::vector<TSimRecord> SeedUsers(int _Count);
// LOG records spread over the _Days days up to _Now (from the first day's midnight), oldest first; calls
// name the given users.
std::vector<TSimRecord> SeedEvents(int _Count, int _Days, TDateTime _Now,
                                   const std::vector<TSimRecord>& _Users);
