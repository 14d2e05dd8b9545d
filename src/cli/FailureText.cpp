#include "cli/FailureText.h"

#include "common/LanguageManager.h"

// The texts are the windows' too: the language files hold them. The command line adds how to recover
// with its own commands.
std::string FailureText(const std::string& _Key) {
    std::string text;
    try {
        text = LangConstant(_Key);
    } catch (const ELanguageError&) {
        return {};
    }
    if (_Key == "CHANGE_PASSWORD_ROW_LOST") {
        text += " (REMOTER_NEW_PASSWORD=NNNN remoter-cli --usb password)";
    }
    return text;
}
