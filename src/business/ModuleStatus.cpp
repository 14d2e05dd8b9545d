/*
 * Keeps the latest value of each status key and gives meaning to it only when asked. Apply is the
 * one way in: it splits a record, stores it in the list of records, then copies input and relay
 * values into their arrays. The signal, firmware and clock are looked up in the list by key. There
 * is no lock here, so callers on several threads must take turns themselves.
 */
#include "business/ModuleStatus.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Value returns a reference, so an absent key needs a string that outlives the call.
const std::string Nothing;

} // namespace

std::optional<bool> TModuleStatus::TInput::Closed() const {
    if (Level == "0") {
        return true;
    }
    if (Level == "1") {
        return false;
    }
    return std::nullopt;
}

bool TModuleStatus::TInput::Active() const {
    // A missing level is never active, but a missing contact type counts as normally open: level
    // "0" alone gives true.
    return Contact == "NC" ? Level == "1" : Level == "0";
}

bool TModuleStatus::TInput::ActiveByItsContact() const {
    return (Contact == "NC" || Contact == "NO") && Active();
}

std::optional<std::pair<std::string, std::string>> TModuleStatus::Split(const std::string& _Record) {
    const std::size_t equals = _Record.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    // Later "=" signs stay in the value: "A=B=C" gives "A" and "B=C".
    return std::make_pair(_Record.substr(0, equals), _Record.substr(equals + 1));
}

TModuleStatus::TChange TModuleStatus::Apply(const std::string& _Record) {
    const auto split = Split(_Record);
    if (!split) {
        return scIgnored;
    }
    const std::string& key = split->first; // clang 14 cannot capture a structured binding
    const std::string& value = split->second;
    const auto known = std::find_if(m_Records.begin(), m_Records.end(),
                                    [&](const auto& _Known) { return _Known.first == key; });
    if (known == m_Records.end()) {
        // Growing the vector can move its strings, so a reference got from Value or Clock must not
        // be held across Apply.
        m_Records.emplace_back(key, value);
    } else if (known->second == value) {
        // The arrays need no update here, as the record that first brought this value has set
        // them.
        return scSame;
    } else {
        known->second = value;
    }
    for (int i = 0; i < Inputs; ++i) {
        // Keys count from 1 and the array from 0: "IN1S=NC" sets the contact of m_Inputs[0], while
        // "IN5S" matches none and stays only in the records.
        const std::string input = "IN" + std::to_string(i + 1);
        if (key == input + "S") {
            m_Inputs[i].Contact = value;
        } else if (key == input + "V") {
            m_Inputs[i].Level = value;
        }
    }
    for (int i = 0; i < Relays; ++i) {
        if (key == "RE" + std::to_string(i + 1)) {
            m_Relays[i] = value;
        }
    }
    return scChanged;
}

const TModuleStatus::TInput& TModuleStatus::Input(int _Number) const {
    if (_Number < 1 || _Number > Inputs) {
        throw std::out_of_range("no input " + std::to_string(_Number));
    }
    return m_Inputs[_Number - 1];
}

const std::string& TModuleStatus::Relay(int _Number) const {
    if (_Number < 1 || _Number > Relays) {
        throw std::out_of_range("no relay " + std::to_string(_Number));
    }
    return m_Relays[_Number - 1];
}

std::optional<bool> TModuleStatus::RelayOn(int _Number) const {
    const std::string& value = Relay(_Number);
    if (value == "1" || value == "0") {
        return value == "1";
    }
    return std::nullopt;
}

std::optional<int> TModuleStatus::Signal() const {
    const std::string& value = SignalValue();
    // The size test comes first, so value[0] is not read from an empty string and "12" is not
    // taken for 1. "3" gives 3, "5" gives nullopt.
    if (value.size() == 1 && value[0] >= '0' && value[0] <= '0' + MaxSignal) {
        return value[0] - '0';
    }
    return std::nullopt;
}

bool TModuleStatus::Has(const std::string& _Key) const {
    // Tells a key that came with an empty value from one that never came, which Value cannot.
    return std::any_of(m_Records.begin(), m_Records.end(),
                       [&](const auto& _Known) { return _Known.first == _Key; });
}

const std::string& TModuleStatus::Value(const std::string& _Key) const {
    const auto known = std::find_if(m_Records.begin(), m_Records.end(),
                                    [&](const auto& _Known) { return _Known.first == _Key; });
    return known == m_Records.end() ? Nothing : known->second;
}
