#pragma once

#include <string>

// The new connection password of the password command: REMOTER_NEW_PASSWORD, else asked twice without
// echo on a terminal. Checked by the password rule before anything is sent; 0, or the exit code after
// the message on standard error.
int AskNewPassword(std::string& _Password);
