/*
 * Turns a snapshot of the module's settings into text for people, typed JSON and the
 * before-and-after pairs of a planned write. Text and Json go through the same keys, look each
 * value up in the snapshot and mostly pass it through Words or Typed, which choose the form by the
 * kind TSettingModel gives the key. A value that does not read as its kind falls back to the
 * module's own string. Words hides secrets but Typed does not, so Changes has to mask its JSON
 * values itself.
 */
#include "cli/SettingsView.h"

#include "business/SettingModel.h"
#include "common/LanguageManager.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace {

// A key the model does not know counts as text, so it is still shown, quoted in the words and as a
// string in JSON.
TSettingKind KindOf(const std::string& _Key) {
    const TSettingInfo* info = TSettingModel::Find(_Key);
    return info ? info->Kind : skText;
}

// Accepts a text only when all of it is a number: std::from_chars skips no blanks, and the
// comparison with the end refuses a tail. So "12" gives 12, while "12s", " 12" and "" give
// nothing, as does a number too large for long.
std::optional<long> Whole(const std::string& _Text) {
    long value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    if (error != std::errc() || end != _Text.data() + _Text.size() || _Text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Mode codes 2 to 5 are control modes 1 to 4; their descriptions are the windows' help texts.
std::string ModeName(long _Code) {
    if (_Code < 2 || _Code > 5) {
        return "none selected";
    }
    const std::string mode = std::to_string(_Code - 1);
    // Code 3, for example, is mode 2 and looks up TXT_CMODE2_LINE1; without a description only
    // "mode 2" is left. g_LanguageManager must be set before a code from 2 to 5 gets here.
    const std::string description = g_LanguageManager->Text("TXT_CMODE" + mode + "_LINE1");
    return "mode " + mode + (description.empty() ? "" : ": " + description);
}

// What stands for a secret that is set; an empty one shows as empty.
const std::string Masked = "********";

std::string Quoted(const std::string& _Text) {
    return _Text.empty() ? "(none)" : "\"" + _Text + "\"";
}

std::string SecondsOfMilliseconds(long _Milliseconds) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 1500 gives "1.5" and 2000 gives
    // "2".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(_Milliseconds) / 1000);
    return text;
}

} // namespace

TSettingsView::TSettingsView(TSettingsSnapshot _Settings, bool _ShowSecrets)
    : m_Settings(std::move(_Settings)), m_ShowSecrets(_ShowSecrets) {}

std::string TSettingsView::Value(const std::string& _Key) const {
    return m_Settings.Value(_Key);
}

std::string TSettingsView::Label(const std::string& _Key) const {
    const TSettingInfo* info = TSettingModel::Find(_Key);
    return info ? std::string(info->Label) : _Key;
}

// A value that does not read as its kind is shown as the module gave it.
std::string TSettingsView::Words(const std::string& _Key) const {
    const std::string value = Value(_Key);
    const TSettingKind kind = KindOf(_Key);
    const std::optional<long> number = Whole(value);
    switch (kind) {
    case skMode:
        // The module's own text is printed, not the parsed number, which only decides whether the
        // value reads as a mode.
        return number ? value + " (" + ModeName(*number) + ")" : Quoted(value);
    case skFlag:
        return value == "1" ? "yes" : value == "0" ? "no" : Quoted(value);
    case skSeconds:
        return number ? value + " s" : Quoted(value);
    case skMilliseconds:
        return number ? SecondsOfMilliseconds(*number) + " s" : Quoted(value);
    case skContact:
        return value == "NC" ? "normally closed" : value == "NO" ? "normally open" : Quoted(value);
    case skHour:
        return number ? value + ":00" : Quoted(value);
    case skNumber:
    case skPort:
        return number ? value : Quoted(value);
    case skSecret:
        return m_ShowSecrets || value.empty() ? Quoted(value) : Masked;
    // The switch has no default, so a compiler that checks enum switches can point out a kind
    // added later; until it gets a case, its values come out quoted.
    case skText:
        break;
    }
    return Quoted(value);
}

// The JSON counterpart of Words. Each case returns when the value fits its kind and otherwise
// breaks to the string at the end. Secrets come out in clear, so a caller that must hide them has
// to do it itself.
nlohmann::ordered_json TSettingsView::Typed(const std::string& _Key) const {
    const std::string value = Value(_Key);
    const TSettingKind kind = KindOf(_Key);
    const std::optional<long> number = Whole(value);
    switch (kind) {
    case skFlag:
        if (value == "0" || value == "1") {
            return value == "1";
        }
        break;
    case skMilliseconds:
        if (number) {
            // Seconds as a fraction, so 1500 becomes 1.5, in the same unit as the words.
            return static_cast<double>(*number) / 1000;
        }
        break;
    case skContact:
        if (value == "NC" || value == "NO") {
            return value == "NC" ? "normally closed" : "normally open";
        }
        break;
    case skPort:
        // An empty port is null, not an empty string; any other port goes on to the number case
        // below.
        if (value.empty()) {
            return nullptr;
        }
        [[fallthrough]];
    case skMode:
    case skSeconds:
    case skNumber:
    case skHour:
        if (number) {
            return *number;
        }
        break;
    case skText:
    case skSecret:
        break;
    }
    return value;
}

std::string TSettingsView::Text() const {
    std::string text;
    const auto line = [&](const std::string& _Label, const std::string& _Words) {
        text += _Label + ": " + _Words + "\n";
    };
    for (const char* key : {"GATE:CMOD.MOD", "GATE:CMOD.S", "GATE:CMOD.A", "GATE:CMOD.B", "GATE:CMOD.X",
                            "GATE:CMOD.Y", "GATE:CMOD.Z", "GATE:CMOD.IT"}) {
        line(Label(key), Words(key));
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string in = "GATE:IN" + std::to_string(i);
        line("IN" + std::to_string(i),
             Words(in + ".POL") + ", sensitivity " + Words(in + ".SEN") + ", SMS " + Words(in + ".SMS"));
    }
    for (int i = 1; i <= 4; ++i) {
        const std::string key = "GATE:ENR" + std::to_string(i) + ".PN";
        line(Label(key), Words(key));
    }
    for (const char* key : {"CALL:FWNR1.PN", "SYS:CONF.SCID", "GATE:SMAIL.VAL", "REM:IPR1.IP",
                            "REM:IPR1.PORT", "GPRS:APN1.APN", "GPRS:APN1.UN", "GPRS:APN1.PW"}) {
        line(Label(key), Words(key));
    }
    // The values are taken as they are, not through Words, and ":00" is added here: 8 and 17 give
    // "8:00–17:00".
    line("Access period", Value("SHEMA.BEGIN") + ":00–" + Value("SHEMA.END") + ":00");
    return text;
}

nlohmann::ordered_json TSettingsView::Json() const {
    // An ordered object keeps the order of insertion, so the order of the statements below is the
    // order of the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const char* key : {"GATE:CMOD.MOD", "GATE:CMOD.S", "GATE:CMOD.A", "GATE:CMOD.B", "GATE:CMOD.X",
                            "GATE:CMOD.Y", "GATE:CMOD.Z", "GATE:CMOD.IT"}) {
        // Find is dereferenced unchecked, unlike in Label, so a key added to this list must have
        // an entry in the model.
        json[std::string(TSettingModel::Find(key)->Name)] = Typed(key);
    }
    const std::optional<long> mode = Whole(Value("GATE:CMOD.MOD"));
    // A mode that is no number gives an empty name, while a number outside 2 to 5 gives "none
    // selected".
    json["controlModeName"] = mode ? ModeName(*mode) : std::string();
    json["inputs"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 4; ++i) {
        const std::string in = "GATE:IN" + std::to_string(i);
        json["inputs"].push_back({{"input", i},
                                  {"contact", Typed(in + ".POL")},
                                  {"sensitivity", Typed(in + ".SEN")},
                                  {"sms", Typed(in + ".SMS")}});
    }
    json["phonesToNotify"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 4; ++i) {
        json["phonesToNotify"].push_back(Typed("GATE:ENR" + std::to_string(i) + ".PN"));
    }
    for (const char* key : {"CALL:FWNR1.PN", "SYS:CONF.SCID", "GATE:SMAIL.VAL", "REM:IPR1.IP",
                            "REM:IPR1.PORT", "GPRS:APN1.APN", "GPRS:APN1.UN", "GPRS:APN1.PW"}) {
        json[std::string(TSettingModel::Find(key)->Name)] = Typed(key);
    }
    json["accessPeriod"] = {{"begin", Typed("SHEMA.BEGIN")}, {"end", Typed("SHEMA.END")}};
    return json;
}

// To be called on the view of the new settings, with the view of the module's present ones as
// _Module.
std::vector<TSettingsView::TChange> TSettingsView::Changes(const TSettingsView& _Module,
                                                           const std::vector<TSettingChange>& _Plan) const {
    std::vector<TChange> changes;
    for (const TSettingChange& change : _Plan) {
        const std::string& key = change.Key;
        const auto typed = [&](const TSettingsView& _View) -> nlohmann::ordered_json {
            // Each view follows its own m_ShowSecrets. An empty secret is left unmasked, so that
            // setting or clearing one can still be seen.
            const bool masked = KindOf(key) == skSecret && !_View.m_ShowSecrets && !_View.Value(key).empty();
            return masked ? nlohmann::ordered_json(Masked) : _View.Typed(key);
        };
        // The values must stand in the order of TChange's members: old and new have the same
        // types, so a swap would compile unnoticed.
        changes.push_back({key, Label(key), _Module.Words(key), Words(key), typed(_Module), typed(*this)});
    }
    return changes;
}
