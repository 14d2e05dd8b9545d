/*
 * Reads the day count for an event request from typed text and, when the text is no good, says
 * why. ParseEventDays and EventDaysFault both start from Digits, so they agree on what counts as a
 * number.
 */
#include "business/EventDays.h"

#include <cctype>
#include <cstddef>

namespace {

// The digits of the text without the spaces around it; empty when anything else is there.
std::string Digits(const std::string& _Text) {
    std::size_t first = 0;
    std::size_t last = _Text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(_Text[first]))) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(_Text[last - 1]))) {
        --last;
    }
    std::string digits = _Text.substr(first, last - first);
    // One leading plus is dropped: "+5" gives "5", while "-5", "5 0" and a lone "+" all give an
    // empty text.
    if (!digits.empty() && digits.front() == '+') {
        digits.erase(0, 1);
    }
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return {};
        }
    }
    return digits;
}

} // namespace

std::optional<int> ParseEventDays(const std::string& _Text) {
    const std::string digits = Digits(_Text);
    if (digits.empty()) {
        return std::nullopt;
    }
    long long days = 0;
    for (const char c : digits) {
        days = days * 10 + (c - '0');
        // Checked after each digit, so days stays at or below 365009 and a text of any length
        // cannot overflow.
        if (days > MaxEventDays) {
            return std::nullopt;
        }
    }
    return static_cast<int>(days);
}

std::optional<TTextMessage> EventDaysFault(const std::string& _Text) {
    if (ParseEventDays(_Text)) {
        return std::nullopt;
    }
    if (Digits(_Text).empty()) {
        return TTextMessage{"TXT_LOG_DAYS_NOT_A_NUMBER", {}};
    }
    return TTextMessage{"TXT_LOG_DAYS_TOO_MANY", {std::to_string(MaxEventDays)}};
}
