/*
 * Keeps the module's properties in one map that the constructor fills. That map also fixes which
 * keys exist, since reading and assigning never add one. A second set names the keys that can be
 * read but not assigned.
 */
#include "sim/SimProperties.h"

#include <array>
#include <utility>

namespace {

// The size must match the rows: with fewer than 32 the rest would be empty pairs, and the
// constructor would add an empty key. An empty value still belongs to a known key, so Value
// returns an empty string for it, not nullopt.
constexpr std::array<std::pair<std::string_view, std::string_view>, 32> SETTINGS = {{
    {"GATE:CMOD.MOD", "1"}, {"GATE:CMOD.A", "1"},   {"GATE:CMOD.B", "1"},  {"GATE:CMOD.IT", "1"},
    {"GATE:CMOD.X", "1"},   {"GATE:CMOD.Y", "30"},  {"GATE:CMOD.Z", "1"},  {"GATE:CMOD.S", "0"},
    {"GATE:IN1.POL", "NO"}, {"GATE:IN1.SEN", "10"}, {"GATE:IN1.SMS", ""},  {"GATE:ENR1.PN", ""},
    {"GATE:IN2.POL", "NO"}, {"GATE:IN2.SEN", "10"}, {"GATE:IN2.SMS", ""},  {"GATE:ENR2.PN", ""},
    {"GATE:IN3.POL", "NO"}, {"GATE:IN3.SEN", "10"}, {"GATE:IN3.SMS", ""},  {"GATE:ENR3.PN", ""},
    {"GATE:IN4.POL", "NO"}, {"GATE:IN4.SEN", "10"}, {"GATE:IN4.SMS", ""},  {"GATE:ENR4.PN", ""},
    {"CALL:FWNR1.PN", ""},  {"SYS:CONF.SCID", ""},  {"GPRS:APN1.APN", ""}, {"GPRS:APN1.UN", ""},
    {"GPRS:APN1.PW", ""},   {"REM:IPR1.IP", ""},    {"REM:IPR1.PORT", ""}, {"GATE:SMAIL.VAL", ""},
}};

} // namespace

TSimProperties::TSimProperties(std::string _HardwareDescription, std::string _Uid) {
    for (const auto& [key, value] : SETTINGS) {
        m_Values.emplace(key, value);
    }
    m_Values.emplace("REM:STOP", "0");
    m_Values.emplace("Version:HW_Description", std::move(_HardwareDescription));
    m_Values.emplace("ID:UID", std::move(_Uid));
    m_ReadOnly = {"Version:HW_Description", "ID:UID"};
}

std::optional<std::string> TSimProperties::Value(std::string_view _Key) const {
    const auto found = m_Values.find(_Key);
    if (found == m_Values.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool TSimProperties::Assign(std::string_view _Key, std::string _Value) {
    const auto found = m_Values.find(_Key);
    // The key must exist already, so a misspelt one is refused instead of being stored as a new
    // property.
    if (found == m_Values.end() || m_ReadOnly.contains(_Key)) {
        return false;
    }
    found->second = std::move(_Value);
    return true;
}
