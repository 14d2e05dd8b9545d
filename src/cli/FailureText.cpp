#include "cli/FailureText.h"

#include <map>

std::string FailureText(const std::string& _Key) {
    static const std::map<std::string, std::string> texts = {
        {"CHANGE_PASSWORD_FAILED",
         "the module did not confirm that it removed the old password row; the new one was not sent"},
        {"CHANGE_PASSWORD_REFUSED",
         "the module refused the new password row; the old one is back, the password is unchanged"},
        {"CHANGE_PASSWORD_ROW_LOST",
         "the module refused the new password row and the old one could not be put back: the module holds "
         "no password row for the program, so the program cannot log in through the relay server. Connect "
         "the module over USB, where the factory password works, and set a new password there "
         "(REMOTER_NEW_PASSWORD=NNNN remoter-cli --usb password)"},
    };
    const auto found = texts.find(_Key);
    return found == texts.end() ? std::string() : found->second;
}
