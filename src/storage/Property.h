#pragma once

#include <string>

// The kind of check a property value needs; nothing reads it, every entry carries vNotRequired.
enum TValidation { vNotRequired, vPhoneNumbre, vText };

// One module property: its key in the module's property language, the current value and the value last
// read from or written to the module.
struct TProperty {
    std::string Key;
    std::string Value;
    std::string Backup;
    TValidation Validation = vNotRequired;
    // Edited in the network settings dialog and written by its own write operation.
    bool Dialog = false;
};
