#pragma once

#include "common/TextMessage.h"

#include <span>
#include <string>
#include <string_view>

// What a setting's value is.
enum TSettingKind {
    skMode,         // the control mode's code: 2 to 5 are modes 1 to 4
    skFlag,         // "1" on, "0" off
    skSeconds,      // whole seconds (the mode parameters)
    skMilliseconds, // an input sensitivity
    skContact,      // "NO" or "NC"
    skText,         // a text: SMS, e-mail, a phone number, a network setting
    skSecret,       // a text that is never shown
    skNumber,       // a whole number without a unit
    skPort,         // a TCP port, empty when none is set
    skHour          // two digits 00 to 24
};

// One of the module's settings: its key, the name and label the command line gives it, what its value
// is, and whether it belongs to the network group, which is written on its own.
struct TSettingInfo {
    std::string_view Key;
    std::string_view Name;
    std::string_view Label;
    TSettingKind Kind;
    bool Network;
};

// The meaning of every setting, the 32 properties in table order, then the two access-period hours.
class TSettingModel {
public:
    static std::span<const TSettingInfo> All();
    // nullptr for a key that is no setting (keys are matched exactly).
    static const TSettingInfo* Find(std::string_view _Key);
    // The value in words for people: "2. mód", "1,5 mp", "N.O.", a text in quotes, "(üres)".
    static TTextMessage Words(std::string_view _Key, const std::string& _Value);
};
