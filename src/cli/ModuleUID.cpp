/*
 * Asks the module for its UID as a session operation; an empty result stands both for a failed
 * operation and for an empty answer.
 */
#include "cli/ModuleUID.h"

#include "business/BusinessFacade.h"
#include "cli/CliSession.h"

#include <iostream>

std::string QueryModuleUID(TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    if (_Session.RunOperation([&] { business.Query("ID:UID"); }, "query") != ceDone) {
        return {};
    }
    const std::string uid = business.QueryAnswer();
    if (uid.empty()) {
        std::cerr << "remoter-cli: the module does not tell its UID\n";
    }
    return uid;
}
