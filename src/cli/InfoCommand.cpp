/*
 * Prints the identity of the connected module, as JSON fields and as aligned text. It starts no
 * operation of its own: the values come from the connection and from the UID the business facade
 * holds, so the session must be connected first.
 */
#include "cli/InfoCommand.h"

#include "business/BusinessFacade.h"
#include "business/ModuleIdentity.h"
#include "cli/CliPrint.h"
#include "cli/CliSession.h"
#include "connection/ConnectionManager.h"

#include <nlohmann/json.hpp>
#include <string>

int InfoCommand(const TCliOptions& _Options, TCliSession& _Session) {
    const TModuleIdentity module =
        TModuleIdentity::Of(_Session.Connection(), _Session.Business().ModuleUID());
    // Only miYes counts as accepted; every other verdict shows as refused. The exit code is ceDone
    // in both cases, so a script has to read the verdict itself.
    const std::string verdict = module.Verdict == miYes ? "accepted" : "refused";
    nlohmann::ordered_json json = {{"type", module.Type},
                                   {"name", module.Name},
                                   {"firmwareGeneration", module.FirmwareGeneration},
                                   {"uid", module.Uid},
                                   {"userCapacity", module.UserCapacity},
                                   {"verdict", verdict}};
    Print(_Options, json,
          "Module:              " + module.Type + " (" + module.Name + ")\nFirmware generation: " +
              std::to_string(module.FirmwareGeneration) + "\nUID:                 " + module.Uid +
              "\nUser capacity:       " + std::to_string(module.UserCapacity) +
              "\nVerdict:             " + verdict + "\n");
    return ceDone;
}
