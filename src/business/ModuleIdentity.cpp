/*
 * Gathers what the connection knows of the module into one value, cut from its hardware
 * description or asked for directly.
 */
#include "business/ModuleIdentity.h"

#include "common/LanguageManager.h"
#include "connection/ConnectionManager.h"

TModuleIdentity TModuleIdentity::Of(const TConnectionControl& _Connection, const std::string& _Uid) {
    const std::string description = _Connection.HardwareDescription();
    TModuleIdentity identity;
    // Without "*#" find gives npos, and the whole description becomes the type.
    identity.Type = description.substr(0, description.find("*#"));
    try {
        // A type without a language text throws, which leaves Name empty.
        identity.Name = identity.Type.empty() ? std::string() : LangConstant(identity.Type);
    } catch (const ELanguageError&) {
    }
    identity.FirmwareGeneration = TConnectionManager::FirmwareGeneration(description);
    identity.Uid = _Uid;
    identity.UserCapacity = _Connection.MaxUserCount();
    identity.Verdict = _Connection.IsIdentifiedModuleType();
    return identity;
}
