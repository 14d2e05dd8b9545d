#include "ui/EventListFilter.h"

#include "business/SearchText.h"

void TEventListFilter::SetEvents(const std::vector<TEvent>& _Events) {
    m_Keys.clear();
    m_Keys.reserve(_Events.size());
    // A line break between the fields, which a filter box cannot hold, keeps a match inside one field.
    for (const TEvent& event : _Events) {
        m_Keys.push_back(SearchKey(event.Name + '\n' + event.Phone + '\n' + event.Classification + ": " +
                                   event.Description));
    }
}

std::vector<int> TEventListFilter::Matching(std::string_view _Typed) const {
    const std::string needle = SearchKey(_Typed);
    std::vector<int> matching;
    matching.reserve(m_Keys.size());
    for (std::size_t i = 0; i < m_Keys.size(); ++i) {
        if (SearchMatches(m_Keys[i], needle)) {
            matching.push_back(static_cast<int>(i));
        }
    }
    return matching;
}
