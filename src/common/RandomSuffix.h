#pragma once

#include <string>

// Eight random hexadecimal digits, for a name that no file had yet.
std::string RandomSuffix();
