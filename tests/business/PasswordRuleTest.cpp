#include "business/PasswordRule.h"

#include <gtest/gtest.h>
#include <string>

// What the password dialog's four cells can hold, and nothing else.
TEST(PasswordRule, TakesFourDigitsOrPlusSignsOnly) {
    for (const std::string password : {"1234", "0000", "++++", "+361", "9+9+"}) {
        EXPECT_TRUE(IsValidNewPassword(password)) << password;
    }
    for (const std::string password : {"", "123", "12345", "12a4", "12 4", "-123", "１２３４", "1234\n"}) {
        EXPECT_FALSE(IsValidNewPassword(password)) << password;
    }
}
