#pragma once

#include "storage/Event.h"

#include <string>
#include <string_view>
#include <vector>

// Which events a filter box's text shows: those whose user name, phone number or event text (the
// classification and the description) holds the text, letter case and accents ignored. The events'
// search keys are made once, when the events come.
class TEventListFilter {
public:
    void SetEvents(const std::vector<TEvent>& _Events);
    // The indexes of the events that hold the typed text, in list order; all of them for an empty text.
    std::vector<int> Matching(std::string_view _Typed) const;

private:
    std::vector<std::string> m_Keys;
};
