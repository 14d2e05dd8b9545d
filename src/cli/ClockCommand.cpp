/*
 * Sets the module's clock from the computer's time, then asks the module for its clock and prints
 * the answer, so the output is the module's own reading. The query starts only once the setting
 * has ended with ceDone.
 */
#include "cli/ClockCommand.h"

#include "business/BusinessFacade.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/IsoTime.h"

#include <chrono>
#include <iostream>
#include <string>

namespace {

// The module's answer to one property query, empty when none came.
std::string QueryProperty(TCliSession& _Session, const std::string& _Key) {
    TBusinessFacade& business = _Session.Business();
    if (_Session.RunOperation([&] { business.Query(_Key); }, "query") != ceDone) {
        return {};
    }
    return business.QueryAnswer();
}

} // namespace

int ClockCommand(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    if (const int exit = _Session.RunOperation(
            [&] { business.SetModuleClock(std::chrono::system_clock::now()); }, "clock")) {
        return exit;
    }
    const std::string clock = QueryProperty(_Session, "DateTime:NowStr");
    // An empty text stands for a failed query as well as an empty answer; either gives ceFailed,
    // although the clock has been set by then.
    if (clock.empty()) {
        std::cerr << "remoter-cli: clock: the module did not say its clock\n";
        return ceFailed;
    }
    Print(_Options, {{"clock", _Options.Raw ? clock : IsoTime(clock)}},
          "Module clock: " + (_Options.Raw ? clock : ReadableTime(clock)) + " (set to UTC now)\n");
    return ceDone;
}
