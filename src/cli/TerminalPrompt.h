#pragma once

#include <string>

// Asks on standard error and reads one line from standard input, a terminal, without showing what is
// typed.
std::string PromptWithoutEcho(const std::string& _Prompt);
