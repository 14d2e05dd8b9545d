#pragma once

#include "connection/ConnectionControl.h"

#include <string>

// The connected module as the connection identified it: its type and the name the program gives it, the
// firmware generation, the UID, the rows of its user table and whether the program serves it.
struct TModuleIdentity {
    std::string Type; // the hardware description up to "*#", "BRM1L"
    std::string Name; // the type's name in the current language, empty for an unknown type
    int FirmwareGeneration = 0;
    std::string Uid;
    int UserCapacity = 0;
    TModuleIdentification Verdict = miNone;

    // What _Connection knows of the module, with the UID the business manager was given (_Uid).
    static TModuleIdentity Of(const TConnectionControl& _Connection, const std::string& _Uid);
};
