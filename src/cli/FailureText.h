#pragma once

#include <string>

// What a failure key of an operation means for the user, where the key alone does not say it; empty
// for the other keys.
std::string FailureText(const std::string& _Key);
