#pragma once

#include "business/BusinessRecords.h"

#include <string>

// In words, what a settings or users write that ended part-way had done: what was written, what the
// module now holds and the backup that puts back what it held before. Empty for other operations.
std::string WriteReport(const TOperationOutcome& _Outcome);
