/*
 * Changes the password from the session's current one to the one in the options as a single
 * session operation, and reports success only when that operation returns 0.
 */
#include "cli/PasswordCommand.h"

#include "business/BusinessFacade.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"

int PasswordCommand(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit = _Session.RunOperation(
            [&] {
                business.ChangeCurrentPassword("REMOTER", _Session.CurrentPassword(), _Options.NewPassword);
            },
            "password")) {
        return exit;
    }
    return Done(_Options, "password changed");
}
