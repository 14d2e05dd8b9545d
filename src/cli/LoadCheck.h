#pragma once

#include "cli/CliOptions.h"
#include "storage/FileReport.h"

#include <string>

// A file whose lines could not all be read is written only with --force; nothing is written after a
// failure. Names the skipped lines and the failure on standard error; 0 when the file may be written.
int CheckLoad(const TCliOptions& _Options, const TFileReport& _Report, const std::string& _FileName);
