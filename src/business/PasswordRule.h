#pragma once

#include <string>

// What a new connection password may be: the four characters the password dialog can enter, each a
// digit 0 to 9 or "+".
bool IsValidNewPassword(const std::string& _Password);
// The rule in words, for the message that refuses a password.
std::string NewPasswordRule();
