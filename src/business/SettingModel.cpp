/*
 * Describes each setting in one constant table and turns a stored value into a message fit for
 * people. Words looks up the key's kind, tries to read the value as a number, and picks the
 * message by kind. A value that doesn't fit its kind is still shown, quoted, so that odd data from
 * a module stays visible. The exception is the secret kind, whose value never enters the message.
 */
#include "business/SettingModel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

namespace {

// Rows are found by Key, which is unique; Name is not, since the four inputs share "contact",
// "sensitivity", "sms" and "notify". The order of the rows is what All hands out, so a row moved
// here moves for its callers too.
constexpr TSettingInfo Settings[] = {
    {"GATE:CMOD.MOD", "controlMode", "Control mode", skMode, false},
    {"GATE:CMOD.A", "modeParameterA", "Mode parameter A", skSeconds, false},
    {"GATE:CMOD.B", "modeParameterB", "Mode parameter B", skSeconds, false},
    {"GATE:CMOD.IT", "modeParameterIT", "Mode parameter IT", skNumber, false},
    {"GATE:CMOD.X", "modeParameterX", "Mode parameter X", skSeconds, false},
    {"GATE:CMOD.Y", "modeParameterY", "Mode parameter Y", skSeconds, false},
    {"GATE:CMOD.Z", "modeParameterZ", "Mode parameter Z", skSeconds, false},
    {"GATE:CMOD.S", "continuousOpening", "Continuous opening on a second call", skFlag, false},
    {"GATE:IN1.POL", "contact", "IN1 contact", skContact, false},
    {"GATE:IN1.SEN", "sensitivity", "IN1 sensitivity", skMilliseconds, false},
    {"GATE:IN1.SMS", "sms", "IN1 SMS", skText, false},
    {"GATE:ENR1.PN", "notify", "Phone to notify 1", skText, false},
    {"GATE:IN2.POL", "contact", "IN2 contact", skContact, false},
    {"GATE:IN2.SEN", "sensitivity", "IN2 sensitivity", skMilliseconds, false},
    {"GATE:IN2.SMS", "sms", "IN2 SMS", skText, false},
    {"GATE:ENR2.PN", "notify", "Phone to notify 2", skText, false},
    {"GATE:IN3.POL", "contact", "IN3 contact", skContact, false},
    {"GATE:IN3.SEN", "sensitivity", "IN3 sensitivity", skMilliseconds, false},
    {"GATE:IN3.SMS", "sms", "IN3 SMS", skText, false},
    {"GATE:ENR3.PN", "notify", "Phone to notify 3", skText, false},
    {"GATE:IN4.POL", "contact", "IN4 contact", skContact, false},
    {"GATE:IN4.SEN", "sensitivity", "IN4 sensitivity", skMilliseconds, false},
    {"GATE:IN4.SMS", "sms", "IN4 SMS", skText, false},
    {"GATE:ENR4.PN", "notify", "Phone to notify 4", skText, false},
    {"CALL:FWNR1.PN", "smsForwarding", "SMS forwarding", skText, false},
    {"SYS:CONF.SCID", "ownNumber", "Module's own number", skText, false},
    {"GPRS:APN1.APN", "apn", "APN", skText, true},
    {"GPRS:APN1.UN", "apnUser", "APN user", skText, true},
    {"GPRS:APN1.PW", "apnPassword", "APN password", skSecret, true},
    {"REM:IPR1.IP", "relayServer", "Relay server", skText, true},
    {"REM:IPR1.PORT", "relayPort", "Relay port", skPort, true},
    {"GATE:SMAIL.VAL", "installerEmail", "Installer e-mail", skText, false},
    {"SHEMA.BEGIN", "accessPeriodBegin", "Access period begins", skHour, false},
    {"SHEMA.END", "accessPeriodEnd", "Access period ends", skHour, false},
};

// The whole text must be a number: "12a" fails because reading stops before the end, and a number
// too big for long fails through the error code. A leading minus is accepted, a plus or a blank is
// not.
std::optional<long> Whole(const std::string& _Text) {
    long value = 0;
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size()) {
        return std::nullopt;
    }
    return value;
}

// The %g format drops trailing zeros: 1500 gives 1.5 and 2000 gives 2. It keeps six significant
// digits and takes its decimal sign from the C locale.
std::string Seconds(long _Milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(_Milliseconds) / 1000);
    return text;
}

// An empty value gets a message of its own, as a pair of quotes with nothing between them would be
// easy to miss.
TTextMessage Quoted(const std::string& _Value) {
    return _Value.empty() ? TTextMessage{"TXT_VAL_EMPTY", {}} : TTextMessage{"TXT_VAL_TEXT", {_Value}};
}

} // namespace

std::span<const TSettingInfo> TSettingModel::All() {
    return Settings;
}

const TSettingInfo* TSettingModel::Find(std::string_view _Key) {
    const auto found = std::find_if(std::begin(Settings), std::end(Settings),
                                    [&](const TSettingInfo& _Info) { return _Info.Key == _Key; });
    // The pointer leads into the constant table, so it stays valid for the whole run and the
    // caller must not free it.
    return found == std::end(Settings) ? nullptr : found;
}

// A value that does not read as its kind is given as the module holds it, in quotes.
TTextMessage TSettingModel::Words(std::string_view _Key, const std::string& _Value) {
    const TSettingInfo* info = Find(_Key);
    // An unknown key is treated as text, so its value is quoted instead of being rejected.
    const TSettingKind kind = info ? info->Kind : skText;
    const std::optional<long> number = Whole(_Value);
    switch (kind) {
    case skMode:
        // Code 2 is named mode 1 and code 5 mode 4. Other numbers, such as 0 or 6, are given as a
        // bare code by the return below.
        if (number && *number >= 2 && *number <= 5) {
            return {"TXT_VAL_MODE", {std::to_string(*number - 1)}};
        }
        return number ? TTextMessage{"TXT_VAL_MODE_CODE", {_Value}} : Quoted(_Value);
    case skFlag:
        return _Value == "1"   ? TTextMessage{"TXT_VAL_ON", {}}
               : _Value == "0" ? TTextMessage{"TXT_VAL_OFF", {}}
                               : Quoted(_Value);
    case skSeconds:
        return number ? TTextMessage{"TXT_VAL_SECONDS", {_Value}} : Quoted(_Value);
    case skMilliseconds:
        return number ? TTextMessage{"TXT_VAL_SECONDS", {Seconds(*number)}} : Quoted(_Value);
    case skContact:
        return _Value == "NO"   ? TTextMessage{"TXT_VAL_NO", {}}
               : _Value == "NC" ? TTextMessage{"TXT_VAL_NC", {}}
                                : Quoted(_Value);
    case skSecret:
        // Returned without looking at _Value, so even an empty secret reads the same as a set one.
        return {"TXT_VAL_SECRET", {}};
    case skNumber:
    case skPort:
    case skHour:
        // The original text is passed on, not the parsed number, so an hour "08" keeps its zero.
        // An empty port is no number and comes out as the empty message.
        return number ? TTextMessage{"TXT_VAL_PLAIN", {_Value}} : Quoted(_Value);
    case skText:
        break;
    }
    return Quoted(_Value);
}
