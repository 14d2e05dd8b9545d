#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The values that the settings page and the network dialog exchange with the business manager.
enum TSettingsV2Key {
    GATE_CMOD_MOD,
    GATE_CMOD_S,
    GATE_CMOD_A,
    GATE_CMOD_B,
    GATE_CMOD_X,
    GATE_CMOD_Y,
    GATE_CMOD_Z,
    GATE_IN1_POL,
    GATE_IN1_SEN,
    GATE_IN1_SMS,
    GATE_IN2_POL,
    GATE_IN2_SEN,
    GATE_IN2_SMS,
    GATE_IN3_POL,
    GATE_IN3_SEN,
    GATE_IN3_SMS,
    GATE_IN4_POL,
    GATE_IN4_SEN,
    GATE_IN4_SMS,
    GATE_ENR1_PN,
    GATE_ENR2_PN,
    GATE_ENR3_PN,
    GATE_ENR4_PN,
    CALL_FWNR1_PN,
    GATE_SMAIL_VAL,
    SYS_CONF_SCID,
    SHEMA_BEGIN,
    SHEMA_END,
    REM_IPR1_IP,
    REM_IPR1_PORT,
    GPRS_APN1_APN,
    GPRS_APN1_UN,
    GPRS_APN1_PW,
};

inline constexpr std::size_t SettingsV2KeyCount = GPRS_APN1_PW + 1;

// The key text of each settings key: a property key, or one of the two access-period hours, which the
// business manager answers itself.
inline constexpr std::array<std::string_view, SettingsV2KeyCount> SettingsV2Keys = {
    "GATE:CMOD.MOD",  "GATE:CMOD.S",   "GATE:CMOD.A",  "GATE:CMOD.B",  "GATE:CMOD.X",  "GATE:CMOD.Y",
    "GATE:CMOD.Z",    "GATE:IN1.POL",  "GATE:IN1.SEN", "GATE:IN1.SMS", "GATE:IN2.POL", "GATE:IN2.SEN",
    "GATE:IN2.SMS",   "GATE:IN3.POL",  "GATE:IN3.SEN", "GATE:IN3.SMS", "GATE:IN4.POL", "GATE:IN4.SEN",
    "GATE:IN4.SMS",   "GATE:ENR1.PN",  "GATE:ENR2.PN", "GATE:ENR3.PN", "GATE:ENR4.PN", "CALL:FWNR1.PN",
    "GATE:SMAIL.VAL", "SYS:CONF.SCID", "SHEMA.BEGIN",  "SHEMA.END",    "REM:IPR1.IP",  "REM:IPR1.PORT",
    "GPRS:APN1.APN",  "GPRS:APN1.UN",  "GPRS:APN1.PW",
};

// The main window's settings dictionary, indexed by TSettingsV2Key.
using TSettingsV2 = std::array<std::string, SettingsV2KeyCount>;
