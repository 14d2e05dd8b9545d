/*
 * Scans the current HID backend for devices with the module's vendor and product IDs and prints
 * them as a JSON array or as a table. Both forms ask MayOpen about each device and add the udev
 * hint where the rights are lacking. Finding no device prints nothing on standard output and ends
 * with a message on standard error and ceNoConnection.
 */
#include "cli/ModuleListCommand.h"

#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "transport/HIDBackend.h"
#include "transport/HIDConnector.h"
#include "transport/HidapiBackend.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

// Opening needs reading and writing; a path without a file behind it (the demo's device) is no file to
// lack rights on.
bool MayOpen(const std::string& _Path) {
    // access judges by the real user ID of the process and opens nothing, so listing does not
    // disturb a device in use.
    return ::access(_Path.c_str(), R_OK | W_OK) == 0 || ::access(_Path.c_str(), F_OK) != 0;
}

} // namespace

int ListModules(const TCliOptions& _Options) {
    const THIDDeviceList devices =
        CurrentHIDBackend()->Scan(THIDConnector::ModuleVID, THIDConnector::ModulePID);
    if (_Options.Json && !devices.empty()) { // with none, the failure is the run's one document
        nlohmann::ordered_json json = nlohmann::ordered_json::array();
        for (const THIDDeviceInfo& device : devices) {
            const bool may = MayOpen(device.SymLink);
            json.push_back({{"path", device.SymLink},
                            {"product", device.ProductString},
                            {"mayOpen", may},
                            {"hint", may ? "" : THidapiBackend::UdevRuleHint()}});
        }
        Print(_Options, json, {}, "modules");
    } else if (!devices.empty()) {
        // 4 is the length of PATH, so the column is never narrower than its heading and the
        // unsigned subtractions below cannot wrap around. A longest path of 12 characters puts 8
        // blanks after PATH.
        std::size_t width = 4;
        for (const THIDDeviceInfo& device : devices) {
            width = std::max(width, device.SymLink.size());
        }
        std::cout << "PATH" << std::string(width - 4, ' ') << "  MAY OPEN  PRODUCT\n";
        for (const THIDDeviceInfo& device : devices) {
            const bool may = MayOpen(device.SymLink);
            // Both words are padded to 8 columns, the width of MAY OPEN.
            std::cout << device.SymLink << std::string(width - device.SymLink.size(), ' ') << "  "
                      << (may ? "yes     " : "no      ") << "  " << device.ProductString << '\n';
            if (!may) {
                std::cout << "  " << THidapiBackend::UdevRuleHint() << '\n';
            }
        }
    }
    if (devices.empty()) {
        std::cerr << "remoter-cli: no module on USB: check the cable and the udev rule "
                  << THidapiBackend::UdevRuleReference() << ", or try --demo\n";
        return ceNoConnection;
    }
    return ceDone;
}
