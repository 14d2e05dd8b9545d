#include "storage/TovikImport.h"

#include "storage/StorageText.h"

#include <algorithm>

namespace {

// The page's mode boxes and their values after a reset: modes 1 to 4, X, Y and Z (mode 1 has X and Y,
// which the module calls A and B; mode 4 has X and Z).
struct TModeBoxes {
    int X = 1;
    int Y = 30;
    int Z = 1;
};

// Numeric boxes hold 1 to 255.
int Clamped(int _Value) {
    return std::clamp(_Value, 1, 255);
}

// Module codes 2 to 5 stand for modes 1 to 4.
int ModeOfCode(const std::string& _Code) {
    if (_Code.size() == 1 && _Code[0] >= '2' && _Code[0] <= '5') {
        // The code "2" gives 1 and "5" gives 4; other texts give 0, for which PutMode writes "0"
        // throughout.
        return _Code[0] - '1';
    }
    return 0;
}

// Writes the mode's code and all five parameters, with "0" for those the mode does not use, so
// that none stays behind from an earlier mode. Mode 4 with X 10 and Z 3 gives the code "5", X
// "10", Y "0" and Z "3".
void PutMode(int _Mode, const TModeBoxes& _Boxes, TSettingsV2& _Dictionary) {
    const auto text = [](int _Value) { return std::to_string(_Value); };
    const bool one = _Mode == 1;
    const bool twoToFour = _Mode >= 2 && _Mode <= 4;
    _Dictionary[GATE_CMOD_MOD] = _Mode >= 1 && _Mode <= 4 ? text(_Mode + 1) : "0";
    _Dictionary[GATE_CMOD_A] = one ? text(_Boxes.X) : "0";
    _Dictionary[GATE_CMOD_B] = one ? text(_Boxes.Y) : "0";
    _Dictionary[GATE_CMOD_X] = twoToFour ? text(_Boxes.X) : "0";
    _Dictionary[GATE_CMOD_Y] = _Mode == 2 || _Mode == 3 ? text(_Boxes.Y) : "0";
    _Dictionary[GATE_CMOD_Z] = twoToFour ? text(_Boxes.Z) : "0";
}

// The characters that the page's SMS boxes do not take.
bool ValidSmsText(const std::string& _Text) {
    return _Text.find_first_of("$&<=>^|~") == std::string::npos;
}

} // namespace

std::vector<TTextMessage> TovikSettingsToDictionary(const TTovikSettings& _Settings,
                                                    TSettingsV2& _Dictionary) {
    std::vector<TTextMessage> refused;
    if (const auto& open = _Settings.OpenMode) {
        PutMode(open->Mode, {Clamped(open->X), Clamped(open->Y), Clamped(open->Z)}, _Dictionary);
        _Dictionary[GATE_CMOD_S] = std::string(open->ContinuousOpen ? "1" : "0");
    } else {
        PutMode(ModeOfCode(_Dictionary[GATE_CMOD_MOD]), {}, _Dictionary);
    }
    _Dictionary[SYS_CONF_SCID] = _Settings.ModuleNumber;
    if (const auto& hours = _Settings.OpenTime) {
        _Dictionary[SHEMA_BEGIN] = (*hours)[0];
        _Dictionary[SHEMA_END] = (*hours)[1];
    }
    constexpr TSettingsV2Key Sms[] = {GATE_IN1_SMS, GATE_IN2_SMS, GATE_IN3_SMS, GATE_IN4_SMS};
    constexpr TSettingsV2Key Polarity[] = {GATE_IN1_POL, GATE_IN2_POL, GATE_IN3_POL, GATE_IN4_POL};
    constexpr TSettingsV2Key Sensitivity[] = {GATE_IN1_SEN, GATE_IN2_SEN, GATE_IN3_SEN, GATE_IN4_SEN};
    constexpr TSettingsV2Key Phones[] = {GATE_ENR1_PN, GATE_ENR2_PN, GATE_ENR3_PN, GATE_ENR4_PN};
    for (std::size_t i = 0; i < 4; ++i) {
        if (_Settings.EventSms && ValidSmsText((*_Settings.EventSms)[i])) {
            _Dictionary[Sms[i]] = (*_Settings.EventSms)[i];
        } else if (_Settings.EventSms) {
            refused.push_back(StorageMessage(stTovikSmsRefused, {std::to_string(i + 1)}));
        }
        if (_Settings.InputPolarity && (*_Settings.InputPolarity)[i]) {
            _Dictionary[Polarity[i]] = *(*_Settings.InputPolarity)[i];
        }
        if (_Settings.InputSensitivity) {
            _Dictionary[Sensitivity[i]] = std::to_string((*_Settings.InputSensitivity)[i]) + "000";
        }
        _Dictionary[Phones[i]] = _Settings.PhoneNumbers[i];
    }
    _Dictionary[CALL_FWNR1_PN] = _Settings.SmsForwardNumber;
    return refused;
}
