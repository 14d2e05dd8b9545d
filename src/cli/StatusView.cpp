/*
 * Renders its own copy of a module status as aligned lines of text or as a JSON object. Both forms
 * go through the inputs and relays counted from 1 and keep a missing state apart from a real one:
 * the words say "unknown" and JSON holds null. The clock goes through ReadableTime for people and
 * IsoTime for JSON.
 */
#include "cli/StatusView.h"

#include "cli/IsoTime.h"

#include <optional>

namespace {

std::string Bars(int _Signal) {
    std::string bars;
    for (int i = 1; i <= TModuleStatus::MaxSignal; ++i) {
        bars += i <= _Signal ? "▮" : "▯";
    }
    return bars;
}

// Anything but NC and NO gives an empty string. Text catches an empty contact beforehand and says
// "contact unknown"; Json passes the empty string on.
std::string ContactWords(const std::string& _Contact) {
    return _Contact == "NC" ? "normally closed" : _Contact == "NO" ? "normally open" : "";
}

// Indexed by the signal value itself, so the words must run from 0 upwards and there must be one
// for each value Signal can return.
const char* const SignalWords[] = {"unusable", "not good", "okay", "very good", "amazing"};

} // namespace

TStatusView::TStatusView(TModuleStatus _Status) : m_Status(std::move(_Status)) {}

std::string TStatusView::Text() const {
    std::string text;
    for (int i = 1; i <= TModuleStatus::Inputs; ++i) {
        const TModuleStatus::TInput& input = m_Status.Input(i);
        const std::optional<bool> closed = input.Closed();
        const std::string contact = input.Contact.empty() ? "contact unknown" : ContactWords(input.Contact);
        text += "IN" + std::to_string(i) + ":       " +
                (!closed   ? "unknown"
                 : *closed ? "closed"
                           : "open") +
                " (" + contact + (input.Active() ? ", active" : "") + ")\n";
    }
    for (int i = 1; i <= TModuleStatus::Relays; ++i) {
        const std::optional<bool> on = m_Status.RelayOn(i);
        text += "Relay " + std::to_string(i) + ":   " + (!on ? "unknown" : *on ? "on" : "off") + "\n";
    }
    const std::string& rfp = m_Status.SignalValue();
    const std::optional<int> signal = m_Status.Signal();
    // There are three cases: a usable signal shows bars, the raw value and its word, a value that
    // never came shows "-", and a raw value without a usable signal is shown as it came, marked
    // unusable.
    text += "Signal:    " +
            (signal        ? Bars(*signal) + " " + rfp + "/4 (" + SignalWords[*signal] + ")"
             : rfp.empty() ? std::string("-")
                           : rfp + " (unusable)") +
            "\n";
    text += "Firmware:  " + m_Status.Firmware() + "\n";
    text += "SIM:       " + m_Status.SimIdentifier() + "\n";
    text += "Clock:     " + ReadableTime(m_Status.Clock()) + "\n";
    return text;
}

nlohmann::ordered_json TStatusView::Json() const {
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["inputs"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= TModuleStatus::Inputs; ++i) {
        const TModuleStatus::TInput& input = m_Status.Input(i);
        const std::optional<bool> closed = input.Closed();
        json["inputs"].push_back(
            {{"input", i},
             {"closed", closed ? nlohmann::ordered_json(*closed) : nlohmann::ordered_json()},
             {"contact", ContactWords(input.Contact)},
             {"active", input.Active()}});
    }
    json["relays"] = nlohmann::ordered_json::array();
    for (int i = 1; i <= TModuleStatus::Relays; ++i) {
        const std::optional<bool> on = m_Status.RelayOn(i);
        json["relays"].push_back(
            {{"relay", i}, {"on", on ? nlohmann::ordered_json(*on) : nlohmann::ordered_json()}});
    }
    const std::optional<int> signal = m_Status.Signal();
    json["signal"] = signal ? nlohmann::ordered_json(*signal) : nlohmann::ordered_json();
    json["firmware"] = m_Status.Firmware();
    json["sim"] = m_Status.SimIdentifier();
    json["clock"] = IsoTime(m_Status.Clock());
    return json;
}
