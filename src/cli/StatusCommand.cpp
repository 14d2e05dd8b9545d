#include "cli/StatusCommand.h"

#include "business/BusinessFacade.h"
#include "business/ModuleStatus.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "cli/StatusView.h"
#include "cli/StatusWatch.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace {

// Every key of the module's status.
constexpr const char* StatusKeys[] = {"IN1S", "IN1V", "IN2S", "IN2V", "IN3S", "IN3V", "IN4S",
                                      "IN4V", "RE1",  "RE2",  "FWv",  "RFP",  "DID",  "DTS"};
// How long the records may take to complete a series after its clock came.
constexpr std::chrono::seconds StatusGatherTime(2);

int StatusOnce(const TCliOptions& _Options, TCliSession& _Session) {
    TBusinessFacade& business = _Session.Business();
    for (std::string record; business.GetModuleStatus(record);) {
    }
    business.GetStatus();
    TModuleStatus status;
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    std::string text;
    // The module answers with a series of records, the clock last. The series sent at connection time
    // may still be arriving while the queue is emptied above, so its clock can come before the rest of
    // the answer: the records gather until every key has come, or for a moment after a clock.
    std::optional<std::chrono::steady_clock::time_point> clockSeen;
    _Session.WaitFor(
        [&] {
            for (std::string record; business.GetModuleStatus(record);) {
                if (const auto split = TModuleStatus::Split(record)) {
                    status.Apply(record);
                    json[split->first] = split->second;
                    text += record + "\n";
                }
            }
            if (std::ranges::all_of(StatusKeys, [&](const char* _Key) { return status.Has(_Key); })) {
                return true;
            }
            if (status.Has("DTS") && !clockSeen) {
                clockSeen = std::chrono::steady_clock::now();
            }
            return clockSeen && std::chrono::steady_clock::now() - *clockSeen > StatusGatherTime;
        },
        std::chrono::seconds(40));
    if (!status.Has("DTS")) {
        std::cerr << "remoter-cli: status: no status records came\n";
        return ceFailed;
    }
    if (_Options.Raw) {
        Print(_Options, json, text);
    } else {
        const TStatusView view(status);
        Print(_Options, view.Json(), view.Text());
    }
    return ceDone;
}

} // namespace

int StatusCommand(const TCliOptions& _Options, TCliSession& _Session) {
    return _Options.Watch ? TStatusWatch(_Options, _Session).Run() : StatusOnce(_Options, _Session);
}
