/*
 * Accepts or refuses a new password by its length and characters, and words the same rule for the
 * message; the two must be changed together.
 */
#include "business/PasswordRule.h"

#include <algorithm>

namespace {

constexpr std::size_t PasswordLength = 4;

} // namespace

bool IsValidNewPassword(const std::string& _Password) {
    // The length must match exactly: "12+4" passes, "123" and "12 45" do not.
    return _Password.size() == PasswordLength && std::all_of(_Password.begin(), _Password.end(), [](char _C) {
               return (_C >= '0' && _C <= '9') || _C == '+';
           });
}

std::string NewPasswordRule() {
    return "a new password is four characters, each a digit 0 to 9 or \"+\"";
}
