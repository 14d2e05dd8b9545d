/*
 * Translates between the module's settings and what the settings page can show. Shown turns each
 * value into a box's text and notes whether that text stands for the value exactly; Edited goes
 * the other way, turning page texts into module values. The page can hold less than the module, so
 * Edited compares the page with the texts first shown and writes back just the differences. What
 * the page could not show precisely therefore survives unless the user changes it. Edited does not
 * validate: unusable texts are passed on for TSettingRules to refuse.
 */
#include "business/SettingsForm.h"

#include "business/SettingRules.h"
#include "common/Utf8.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

constexpr long BoxMinimum = 1;
constexpr long BoxMaximum = 255;
constexpr std::size_t TextBoxCharacters = 80;
constexpr std::size_t NumberGridCells = 16;

// Digits only, without a sign; nothing for anything else or a number too long to matter.
std::optional<long> Whole(std::string_view _Text) {
    long value = 0;
    // Nine digits at most, 999999999, fit even a 32-bit long, so the result of from_chars needs no
    // check.
    if (_Text.empty() || _Text.size() > 9 || !std::all_of(_Text.begin(), _Text.end(), [](char _Character) {
            return _Character >= '0' && _Character <= '9';
        })) {
        return std::nullopt;
    }
    std::from_chars(_Text.data(), _Text.data() + _Text.size(), value);
    return value;
}

// A numeric box holds a whole number 1 to 255 in its shortest form.
TShownSetting InBox(const std::string& _Value, long _Divisor) {
    const std::optional<long> number = Whole(_Value);
    if (!number) {
        return {std::to_string(BoxMinimum), false};
    }
    // The division drops the remainder: 1500 with divisor 1000 shows 1. The clamp then turns 0
    // into 1 and 300 into 255.
    const long shown = std::clamp(*number / _Divisor, BoxMinimum, BoxMaximum);
    // Exact when converting back gives the very same text: 2000 shown as 2 is exact, 1500 shown as
    // 1 is not, nor is "007" shown as 7.
    return {std::to_string(shown), std::to_string(shown * _Divisor) == _Value};
}

TShownSetting FirstCharacters(const std::string& _Value, std::size_t _Count) {
    std::string text;
    std::size_t count = 0;
    WalkUtf8(
        _Value,
        [&](std::string_view _Character, char32_t) {
            // Cuts between characters, never inside one, so the shortened text gains no broken
            // UTF-8.
            if (count++ < _Count) {
                text += _Character;
            }
        },
        [&](std::uint8_t _Byte) {
            if (count++ < _Count) {
                text += static_cast<char>(_Byte);
            }
        });
    return {text, text == _Value};
}

// The selected mode of a mode code, 0 for a code that is no mode of the page.
int ModeOfCode(const std::string& _Code) {
    const std::optional<long> code = Whole(_Code);
    return code && *code >= 2 && *code <= 5 ? static_cast<int>(*code - 1) : 0;
}

// Whether the mode shows the parameter (A, B for mode 1; X, Z for modes 2 to 4; Y for modes 2 and 3).
bool ModeShows(int _Mode, int _Key) {
    switch (_Key) {
    case GATE_CMOD_A:
    case GATE_CMOD_B:
        return _Mode == 1;
    case GATE_CMOD_Y:
        return _Mode == 2 || _Mode == 3;
    // Covers the remaining parameters. Mode 0, an unknown code, fails all three tests, so then no
    // parameter is shown.
    default:
        return _Mode >= 2;
    }
}

bool IsModeParameter(int _Key) {
    return _Key >= GATE_CMOD_A && _Key <= GATE_CMOD_Z;
}

// These tests count positions, so the key numbers must run POL, SEN, SMS for one input after
// another with nothing between. That differs from the order of the table in TSettingModel, where a
// phone number follows each input.
bool IsSensitivity(int _Key) {
    return _Key >= GATE_IN1_POL && _Key <= GATE_IN4_SMS && (_Key - GATE_IN1_POL) % 3 == 1;
}

bool IsContactType(int _Key) {
    return _Key >= GATE_IN1_POL && _Key <= GATE_IN4_SMS && (_Key - GATE_IN1_POL) % 3 == 0;
}

bool IsText(int _Key) {
    return _Key == GATE_SMAIL_VAL ||
           (_Key >= GATE_IN1_POL && _Key <= GATE_IN4_SMS && (_Key - GATE_IN1_POL) % 3 == 2);
}

bool IsNumberGrid(int _Key) {
    return (_Key >= GATE_ENR1_PN && _Key <= CALL_FWNR1_PN) || _Key == SYS_CONF_SCID;
}

TShownSetting ShownSetting(int _Key, const std::string& _Value, int _Mode) {
    if (_Key == GATE_CMOD_MOD) {
        return {std::to_string(_Mode), _Mode != 0};
    }
    if (_Key == GATE_CMOD_S) {
        return {_Value == "1" ? "1" : "0", _Value == "1" || _Value == "0"};
    }
    if (IsModeParameter(_Key)) {
        // A parameter the mode hides gets a default entry, whatever the module holds for it.
        return ModeShows(_Mode, _Key) ? InBox(_Value, 1) : TShownSetting{};
    }
    if (IsSensitivity(_Key)) {
        return InBox(_Value, 1000);
    }
    if (IsContactType(_Key)) {
        return {_Value == "NC" ? "NC" : "NO", _Value == "NC" || _Value == "NO"};
    }
    if (IsText(_Key)) {
        return FirstCharacters(_Value, TextBoxCharacters);
    }
    if (IsNumberGrid(_Key)) {
        const TShownSetting shown = FirstCharacters(_Value, NumberGridCells);
        // Fitting the cells is not enough: "12a" fits but breaks the phone rule. The other way
        // round, a plus with 16 digits follows the rule but loses its last digit in 16 cells.
        return {shown.Text, shown.Exact && !TSettingRules::Check(SettingsV2Keys[_Key], _Value)};
    }
    return {_Value, true};
}

// The page's value in the module's terms; nothing where the page gives none.
std::optional<std::string> ModuleValue(int _Key, const std::string& _Page) {
    if (_Key == GATE_CMOD_MOD) {
        const std::optional<long> mode = Whole(_Page);
        // The reverse of ModeOfCode: mode 1 becomes code 2. Mode 0 gives nothing, so a code the
        // page doesn't know is kept.
        return mode && *mode >= 1 && *mode <= 4 ? std::optional(std::to_string(*mode + 1)) : std::nullopt;
    }
    // An empty parameter box means no value from the page, so the module's own stays as it was.
    if (IsModeParameter(_Key) && _Page.empty()) {
        return std::nullopt;
    }
    if (IsModeParameter(_Key) || IsSensitivity(_Key)) {
        // Leading zeros go, as the boxes' integer conversion drops them; a text that is no number is
        // handed on for the rules to refuse.
        const std::optional<long> number = Whole(_Page);
        const std::string text = number ? std::to_string(*number) : _Page;
        // Appending zeros turns seconds into milliseconds, "2" into "2000", and leaves bad text
        // bad: "abc" becomes "abc000", which the rules refuse.
        return IsSensitivity(_Key) ? text + "000" : text;
    }
    return _Page;
}

} // namespace

TShownSettings TSettingsForm::Shown(const TSettingsSnapshot& _Settings) {
    // Worked out before the loop because the mode decides which parameters are shown.
    const int mode = ModeOfCode(_Settings.Value("GATE:CMOD.MOD"));
    TShownSettings shown;
    for (std::size_t key = 0; key < SettingsV2KeyCount; ++key) {
        shown[key] = ShownSetting(static_cast<int>(key), _Settings.Value(SettingsV2Keys[key]), mode);
    }
    return shown;
}

TSettingsV2 TSettingsForm::ShownTexts(const TSettingsSnapshot& _Settings) {
    const TShownSettings shown = Shown(_Settings);
    TSettingsV2 texts;
    std::transform(shown.begin(), shown.end(), texts.begin(),
                   [](const TShownSetting& _Shown) { return _Shown.Text; });
    return texts;
}

TSettingsSnapshot TSettingsForm::Edited(const TSettingsSnapshot& _Settings, const TSettingsV2& _Shown,
                                        const TSettingsV2& _Page) {
    // Starting from a full copy keeps everything the loop passes over.
    TSettingsSnapshot edited = _Settings;
    for (std::size_t key = 0; key < SettingsV2KeyCount; ++key) {
        // Compared with the shown text, not the module's value: a sensitivity of 1500 shown as "1"
        // stays 1500 while the box still says "1".
        if (_Page[key] == _Shown[key]) {
            continue;
        }
        if (const std::optional<std::string> value = ModuleValue(static_cast<int>(key), _Page[key])) {
            edited.SetValue(SettingsV2Keys[key], *value);
        }
    }
    return edited;
}
