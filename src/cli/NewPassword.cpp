/*
 * Gets a new password from the environment or from two matching prompts, and checks it against the
 * rule either way.
 */
#include "cli/NewPassword.h"

#include "business/PasswordRule.h"
#include "cli/CliSession.h"
#include "cli/TerminalPrompt.h"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

// _Password may already be overwritten when this fails, so it is to be used only after ceDone.
int AskNewPassword(std::string& _Password) {
    if (const char* password = std::getenv("REMOTER_NEW_PASSWORD")) {
        _Password = password;
    } else if (isatty(STDIN_FILENO)) {
        _Password = PromptWithoutEcho("New connection password: ");
        if (PromptWithoutEcho("The new password again: ") != _Password) {
            std::cerr << "remoter-cli: password: the two entries differ; nothing changed\n";
            return ceUsage;
        }
    } else {
        std::cerr << "remoter-cli: password: set REMOTER_NEW_PASSWORD to the new password\n";
        return ceUsage;
    }
    if (!IsValidNewPassword(_Password)) {
        std::cerr << "remoter-cli: password: " << NewPasswordRule() << "; nothing changed\n";
        return ceUsage;
    }
    return ceDone;
}
