/*
 * Keeps a short list of connections as numbered entries in the configuration file, with a Count
 * beside them. No list is held in memory: Remember and Forget load it whole, change the copy and
 * hand it to Store, while Load and Find just read.
 */
#include "app/RecentRelays.h"

#include "app/ConfigurationFile.h"

#include <algorithm>
#include <charconv>

namespace {

const std::string Section = "RecentRelays";

// The file counts from 1: index 0 with "Port" gives "1.Port".
std::string Key(std::size_t _Index, const char* _Field) {
    return std::to_string(_Index + 1) + "." + _Field;
}

std::size_t StoredCount(const TConfigurationFile& _Configuration) {
    std::string text;
    _Configuration.LoadSettingValue(Section, "Count", text, "0");
    std::size_t count = 0;
    // Text that is no number leaves count at 0, and a larger number is cut to Limit.
    std::from_chars(text.data(), text.data() + text.size(), count);
    return std::min(count, TRecentRelays::Limit);
}

} // namespace

TRecentRelays::TRecentRelays(const TConfigurationFile& _Configuration) : m_Configuration(_Configuration) {}

std::vector<TRecentRelay> TRecentRelays::Load() const {
    std::vector<TRecentRelay> relays;
    const std::size_t count = StoredCount(m_Configuration);
    for (std::size_t index = 0; index < count; ++index) {
        TRecentRelay relay;
        m_Configuration.LoadSettingValue(Section, Key(index, "Server"), relay.Server, "");
        m_Configuration.LoadSettingValue(Section, Key(index, "Port"), relay.Port, "");
        m_Configuration.LoadSettingValue(Section, Key(index, "SIM"), relay.SimIdentifier, "");
        m_Configuration.LoadSettingValue(Section, Key(index, "Name"), relay.Name, "");
        // An entry without a SIM identifier is skipped, so Load can return fewer entries than
        // Count says.
        if (!relay.SimIdentifier.empty()) {
            relays.push_back(std::move(relay));
        }
    }
    return relays;
}

std::optional<TRecentRelay> TRecentRelays::Remember(const TRecentRelay& _Relay) const {
    std::vector<TRecentRelay> relays = Load();
    // Removed before the insert, so a reused connection moves to the front and takes the new name.
    std::erase_if(relays, [&](const TRecentRelay& _Other) {
        return _Other.Server == _Relay.Server && _Other.Port == _Relay.Port &&
               _Other.SimIdentifier == _Relay.SimIdentifier;
    });
    relays.insert(relays.begin(), _Relay);
    std::optional<TRecentRelay> dropped;
    // Load gives at most 10 entries, so the insert makes 11 at worst and one removal is enough.
    if (relays.size() > Limit) {
        dropped = relays.back();
        relays.pop_back();
    }
    Store(relays);
    return dropped;
}

std::optional<TRecentRelay> TRecentRelays::Find(const std::string& _Name) const {
    for (TRecentRelay& relay : Load()) {
        if (!_Name.empty() && relay.Name == _Name) {
            return std::move(relay);
        }
    }
    return std::nullopt;
}

bool TRecentRelays::Forget(const std::string& _Name) const {
    std::vector<TRecentRelay> relays = Load();
    // Without a match the file is not written.
    if (std::erase_if(relays, [&](const TRecentRelay& _Relay) { return _Relay.Name == _Name; }) == 0) {
        return false;
    }
    Store(relays);
    return true;
}

// The entries a shorter list leaves behind are emptied, so that a forgotten connection is gone from the
// file too.
void TRecentRelays::Store(const std::vector<TRecentRelay>& _Relays) const {
    // Read before Count is overwritten below: with 5 stored and 3 left, indexes 3 and 4 are still
    // visited and written empty.
    const std::size_t stored = std::max(StoredCount(m_Configuration), _Relays.size());
    for (std::size_t index = 0; index < stored; ++index) {
        const TRecentRelay relay = index < _Relays.size() ? _Relays[index] : TRecentRelay{};
        m_Configuration.SaveSettingValue(Section, Key(index, "Server"), relay.Server);
        m_Configuration.SaveSettingValue(Section, Key(index, "Port"), relay.Port);
        m_Configuration.SaveSettingValue(Section, Key(index, "SIM"), relay.SimIdentifier);
        m_Configuration.SaveSettingValue(Section, Key(index, "Name"), relay.Name);
    }
    m_Configuration.SaveSettingValue(Section, "Count", std::to_string(_Relays.size()));
}
