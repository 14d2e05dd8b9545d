/*
 * Decides whether a setting's value is acceptable, by a table that leads from the key to a rule: a
 * message key paired with a test function. Both forms of Check go through the same lookup, so a
 * single value and a whole snapshot are judged alike. A refusal carries the rule itself as a
 * message, which Refusal joins with the key and Message renders as text. Nothing here changes a
 * value; leading zeros, for instance, are accepted and left in place.
 */
#include "business/SettingRules.h"

#include "common/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace {

constexpr std::size_t MaxTextCharacters = 80;
constexpr std::size_t MaxPhoneDigits = 16;

bool IsDigit(char _Character) {
    return _Character >= '0' && _Character <= '9';
}

// Digits only, at least one, leading zeros allowed (the page does not drop them from its boxes).
bool IsWholeNumberUpTo(std::string_view _Text, unsigned long _Max) {
    if (_Text.empty() || !std::all_of(_Text.begin(), _Text.end(), IsDigit)) {
        return false;
    }
    unsigned long value = 0;
    for (const char digit : _Text) {
        value = value * 10 + static_cast<unsigned long>(digit - '0');
        // Testing after each digit stops a long text before the sum can overflow: with a limit of
        // 255, "99999" goes 9, 99, 999 and is refused there.
        if (value > _Max) {
            return false;
        }
    }
    return true;
}

// Characters, not bytes: a byte that is no UTF-8 counts as one.
std::size_t CharacterCount(std::string_view _Text) {
    std::size_t count = 0;
    // Both callbacks count, so malformed bytes still use up the length limit and cannot slip past
    // it.
    WalkUtf8(
        _Text, [&](std::string_view, char32_t) { ++count; }, [&](std::uint8_t) { ++count; });
    return count;
}

// Wider than the modes people see: 0 and 1 are accepted although just 2 to 5 stand for modes 1 to
// 4.
bool IsModeCode(std::string_view _Text) {
    return IsWholeNumberUpTo(_Text, 5);
}
bool IsModeParameter(std::string_view _Text) {
    return IsWholeNumberUpTo(_Text, 255);
}
// In milliseconds, so the limit is 255 seconds; 1500 is accepted although it is no whole second.
bool IsSensitivity(std::string_view _Text) {
    return IsWholeNumberUpTo(_Text, 255000);
}
bool IsContactType(std::string_view _Text) {
    return _Text == "NO" || _Text == "NC";
}
bool IsSwitch(std::string_view _Text) {
    return _Text == "0" || _Text == "1";
}
// An empty text passes, and accented letters count once each, however many bytes they take.
bool IsShortText(std::string_view _Text) {
    return CharacterCount(_Text) <= MaxTextCharacters;
}
// The leading plus is not counted among the 16 digits. An empty number passes, since all_of holds
// for an empty range; that is how a phone number can be left unset.
bool IsPhoneNumber(std::string_view _Text) {
    const std::string_view digits = _Text.starts_with('+') ? _Text.substr(1) : _Text;
    return digits.size() <= MaxPhoneDigits && std::all_of(digits.begin(), digits.end(), IsDigit);
}
// The length test makes the leading zero compulsory: "08" and "24" pass, "8" and "25" do not.
bool IsHour(std::string_view _Text) {
    return _Text.size() == 2 && IsWholeNumberUpTo(_Text, 24);
}

struct TRule {
    std::string_view Key; // of the rule's text
    bool (*Accepts)(std::string_view);
};

// Rules with the same test stay separate where their messages differ, as SmsText and Email do.
constexpr TRule ModeCode{"TXT_RULE_MODE_CODE", IsModeCode};
constexpr TRule ModeParameter{"TXT_RULE_MODE_PARAMETER", IsModeParameter};
constexpr TRule Sensitivity{"TXT_RULE_SENSITIVITY", IsSensitivity};
constexpr TRule ContactType{"TXT_RULE_CONTACT", IsContactType};
constexpr TRule ContinuousOpening{"TXT_RULE_CONTINUOUS", IsSwitch};
constexpr TRule SmsText{"TXT_RULE_SMS", IsShortText};
constexpr TRule Email{"TXT_RULE_EMAIL", IsShortText};
constexpr TRule PhoneNumber{"TXT_RULE_PHONE", IsPhoneNumber};
constexpr TRule Hour{"TXT_RULE_HOUR", IsHour};

struct TKeyRule {
    std::string_view Key;
    const TRule* Rule;
};

// A key left out of this table is accepted with any value, so a new setting that needs checking
// must get a row here. The order of the rows has no effect on the order of refusals.
constexpr TKeyRule KeyRules[] = {
    {"GATE:CMOD.MOD", &ModeCode},
    {"GATE:CMOD.A", &ModeParameter},
    {"GATE:CMOD.B", &ModeParameter},
    {"GATE:CMOD.X", &ModeParameter},
    {"GATE:CMOD.Y", &ModeParameter},
    {"GATE:CMOD.Z", &ModeParameter},
    {"GATE:CMOD.S", &ContinuousOpening},
    {"GATE:IN1.POL", &ContactType},
    {"GATE:IN2.POL", &ContactType},
    {"GATE:IN3.POL", &ContactType},
    {"GATE:IN4.POL", &ContactType},
    {"GATE:IN1.SEN", &Sensitivity},
    {"GATE:IN2.SEN", &Sensitivity},
    {"GATE:IN3.SEN", &Sensitivity},
    {"GATE:IN4.SEN", &Sensitivity},
    {"GATE:IN1.SMS", &SmsText},
    {"GATE:IN2.SMS", &SmsText},
    {"GATE:IN3.SMS", &SmsText},
    {"GATE:IN4.SMS", &SmsText},
    {"GATE:SMAIL.VAL", &Email},
    {"GATE:ENR1.PN", &PhoneNumber},
    {"GATE:ENR2.PN", &PhoneNumber},
    {"GATE:ENR3.PN", &PhoneNumber},
    {"GATE:ENR4.PN", &PhoneNumber},
    {"CALL:FWNR1.PN", &PhoneNumber},
    {"SYS:CONF.SCID", &PhoneNumber},
    {"SHEMA.BEGIN", &Hour},
    {"SHEMA.END", &Hour},
};

const TRule* RuleOf(std::string_view _Key) {
    const auto found = std::find_if(std::begin(KeyRules), std::end(KeyRules),
                                    [&](const TKeyRule& _Entry) { return _Entry.Key == _Key; });
    return found == std::end(KeyRules) ? nullptr : found->Rule;
}

} // namespace

std::optional<TTextMessage> TSettingRules::Rule(std::string_view _Key) {
    if (const TRule* rule = RuleOf(_Key)) {
        return TTextMessage{std::string(rule->Key), {}};
    }
    return std::nullopt;
}

std::optional<TTextMessage> TSettingRules::Check(std::string_view _Key, std::string_view _Value) {
    const TRule* rule = RuleOf(_Key);
    // Nothing is returned both for a good value and for a key without a rule; Rule tells the two
    // apart.
    if (!rule || rule->Accepts(_Value)) {
        return std::nullopt;
    }
    return TTextMessage{std::string(rule->Key), {}};
}

std::vector<TSettingRefusal> TSettingRules::Check(const TSettingsSnapshot& _Settings) {
    std::vector<TSettingRefusal> refusals;
    // Calls the two-argument Check, and collects every refusal instead of stopping at the first,
    // so that a user can be told of them all at once.
    const auto check = [&](const std::string& _Key, const std::string& _Value) {
        if (auto rule = Check(_Key, _Value)) {
            refusals.push_back({_Key, std::move(*rule)});
        }
    };
    for (const TProperty& property : _Settings.Properties) {
        check(property.Key, property.Value);
    }
    // The hours are held outside Properties and need their own calls. An empty hour is refused, as
    // it lacks the two digits.
    check("SHEMA.BEGIN", _Settings.ShemaBegin);
    check("SHEMA.END", _Settings.ShemaEnd);
    return refusals;
}

TTextMessage TSettingRules::Refusal(const TSettingRefusal& _Refusal) {
    // The rule goes in as a nested message, not as finished text, so its language is chosen when
    // the whole is rendered.
    return {"TXT_SETTING_REFUSAL", {_Refusal.Key}, {_Refusal.Rule}};
}

std::string TSettingRules::Message(const TSettingRefusal& _Refusal) {
    return RenderMessage(Refusal(_Refusal));
}
