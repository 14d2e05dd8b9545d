/*
 * Turns the module's raw status records, a map from key to text, into words for people or into
 * JSON. Both forms go through the same helpers: InputOf pairs an input's two records, Signal reads
 * the quality number, and Record gives an empty string for a key that has not come. A missing
 * record is thus shown rather than refused: as unknown, a dash, an empty text or null, depending
 * on the field.
 */
#include "cli/StatusView.h"

#include "cli/IsoTime.h"

#include <charconv>
#include <optional>

namespace {

// The top of the range and also the number of bars; SignalWords must keep one entry for each value
// from 0 to this.
constexpr int MaxSignal = 4;

// An input's level is "0" while its contact is closed; a normally open contact is active then, a
// normally closed one when it opens.
struct TInput {
    // No value means that the level record is missing or empty, which is kept apart from an open
    // contact.
    std::optional<bool> Closed;
    std::string Contact; // "NO", "NC" or empty while unknown
    // An open normally closed contact compares false with false and is active; an open normally
    // open one compares false with true and is not. An unknown contact type is judged like a
    // normally open one, and an unknown level is not active.
    bool Active() const { return Closed && *Closed == (Contact != "NC"); }
};

// The whole text must be a number from 0 to 4: from_chars stops at the first other character, so
// "3x" fails the end check, and an empty text fails with an error.
std::optional<int> Signal(const std::string& _Value) {
    int value = 0;
    const auto [end, error] = std::from_chars(_Value.data(), _Value.data() + _Value.size(), value);
    if (error != std::errc() || end != _Value.data() + _Value.size() || value < 0 || value > MaxSignal) {
        return std::nullopt;
    }
    return value;
}

std::string Bars(int _Signal) {
    std::string bars;
    for (int i = 1; i <= MaxSignal; ++i) {
        bars += i <= _Signal ? "▮" : "▯";
    }
    return bars;
}

TInput InputOf(const std::map<std::string, std::string>& _Records, int _Number) {
    const std::string in = "IN" + std::to_string(_Number);
    const auto level = _Records.find(in + "V");
    const auto contact = _Records.find(in + "S");
    return {level == _Records.end() || level->second.empty() ? std::nullopt
                                                             : std::optional<bool>(level->second == "0"),
            contact == _Records.end() ? std::string() : contact->second};
}

std::string ContactWords(const std::string& _Contact) {
    return _Contact == "NC" ? "normally closed" : _Contact == "NO" ? "normally open" : "";
}

const char* const SignalWords[] = {"unusable", "not good", "okay", "very good", "amazing"};

} // namespace

TStatusView::TStatusView(std::map<std::string, std::string> _Records) : m_Records(std::move(_Records)) {}

std::string TStatusView::Record(const std::string& _Key) const {
    const auto record = m_Records.find(_Key);
    return record == m_Records.end() ? std::string() : record->second;
}

std::string TStatusView::Text() const {
    std::string text;
    for (int i = 1; i <= 4; ++i) {
        const TInput input = InputOf(m_Records, i);
        const std::string contact = input.Contact.empty() ? "contact unknown" : ContactWords(input.Contact);
        text += "IN" + std::to_string(i) + ":       " +
                (!input.Closed   ? "unknown"
                 : *input.Closed ? "closed"
                                 : "open") +
                " (" + contact + (input.Active() ? ", active" : "") + ")\n";
    }
    for (int i = 1; i <= 2; ++i) {
        const std::string value = Record("RE" + std::to_string(i));
        text += "Relay " + std::to_string(i) + ":   " +
                (value == "1"   ? "on"
                 : value == "0" ? "off"
                                : "unknown") +
                "\n";
    }
    // A number in range gets bars and words and a missing record a dash; other text is printed as
    // it came, so that an odd answer stays visible.
    const std::string rfp = Record("RFP");
    const std::optional<int> signal = Signal(rfp);
    text += "Signal:    " +
            (signal        ? Bars(*signal) + " " + rfp + "/4 (" + SignalWords[*signal] + ")"
             : rfp.empty() ? std::string("-")
                           : rfp + " (unusable)") +
            "\n";
    text += "Firmware:  " + Record("FWv") + "\n";
    text += "SIM:       " + Record("DID") + "\n";
    text += "Clock:     " + ReadableTime(Record("DTS")) + "\n";
    return text;
}

nlohmann::ordered_json TStatusView::Json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["inputs"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 4; ++i) {
        const TInput input = InputOf(m_Records, i);
        // An unknown level becomes null, so that a reader of the JSON can tell it from an open
        // contact's false.
        json["inputs"].push_back(
            {{"input", i},
             {"closed", input.Closed ? nlohmann::ordered_json(*input.Closed) : nlohmann::ordered_json()},
             {"contact", ContactWords(input.Contact)},
             {"active", input.Active()}});
    }
    json["relays"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= 2; ++i) {
        const std::string value = Record("RE" + std::to_string(i));
        json["relays"].push_back(
            {{"relay", i},
             {"on", value.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(value == "1")}});
    }
    const std::optional<int> signal = Signal(Record("RFP"));
    json["signal"] = signal ? nlohmann::ordered_json(*signal) : nlohmann::ordered_json();
    json["firmware"] = Record("FWv");
    json["sim"] = Record("DID");
    json["clock"] = IsoTime(Record("DTS"));
    return json;
}
