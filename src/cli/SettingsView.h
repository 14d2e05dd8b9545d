#pragma once

#include "business/BusinessRecords.h"
#include "business/SnapshotDiff.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The module's settings by what they mean: each key under a name and a label, its value in words and
// units for people and typed for JSON, and what a write would change. A secret's value is masked in the
// words and in the changes unless _ShowSecrets; the typed form of Json holds it.
class TSettingsView {
public:
    TSettingsView(TSettingsSnapshot _Settings, bool _ShowSecrets);

    std::string Text() const;
    nlohmann::ordered_json Json() const;

    // One setting a write changes, in the words of Text and the types of Json.
    struct TChange {
        std::string Key;
        std::string Label;
        std::string Old;
        std::string New;
        nlohmann::ordered_json OldJson;
        nlohmann::ordered_json NewJson;
    };
    // The settings a write sends (_Plan, the business manager's), each in the words of _Module's view
    // and of this one, in the order of the write.
    std::vector<TChange> Changes(const TSettingsView& _Module,
                                 const std::vector<TSettingChange>& _Plan) const;

private:
    std::string Value(const std::string& _Key) const;
    std::string Words(const std::string& _Key) const;
    nlohmann::ordered_json Typed(const std::string& _Key) const;
    std::string Label(const std::string& _Key) const;

    TSettingsSnapshot m_Settings;
    bool m_ShowSecrets;
};
