#pragma once

#include "business/BusinessRecords.h"
#include "common/TextMessage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A value that breaks the rule of its key.
struct TSettingRefusal {
    std::string Key;
    TTextMessage Rule;
};

// The rules a setting's value follows wherever it comes from (typed, a settings file, an import). Each
// accepts every value the settings page writes and every default of the property table, so that a file
// saved from any module loads again. A key without a rule (the network group, GATE:CMOD.IT) takes any
// value. Keys are matched exactly, the hours as "SHEMA.BEGIN" and "SHEMA.END".
class TSettingRules {
public:
    // The rule of the key's values, for example "the control mode code is a whole number 0 to 5";
    // nothing for a key without one.
    static std::optional<TTextMessage> Rule(std::string_view _Key);
    // Nothing when the value follows its key's rule, else the rule.
    static std::optional<TTextMessage> Check(std::string_view _Key, std::string_view _Value);
    // Every value of the snapshot that breaks its rule: the properties in table order, then the hours.
    static std::vector<TSettingRefusal> Check(const TSettingsSnapshot& _Settings);
    // "KEY: RULE".
    static TTextMessage Refusal(const TSettingRefusal& _Refusal);
    // The same in the current language.
    static std::string Message(const TSettingRefusal& _Refusal);
};
