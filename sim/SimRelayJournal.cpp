/*
 * Keeps a bounded history of received frames behind one mutex.
 */
#include "sim/SimRelayJournal.h"

void TSimRelayJournal::Add(std::uint64_t _Connection, std::string _SessionId, std::string _Text,
                           bool _CheckOk) {
    std::scoped_lock lock(m_Mutex);
    // m_Count keeps rising when entries go, so after 10,001 frames the oldest one left has Number
    // 2.
    if (m_Entries.size() >= LIMIT) {
        m_Entries.pop_front();
    }
    m_Entries.push_back({++m_Count, _Connection, std::move(_SessionId), std::move(_Text), _CheckOk,
                         std::chrono::system_clock::now()});
}

std::vector<TRelaySimJournalEntry> TSimRelayJournal::Entries() const {
    std::scoped_lock lock(m_Mutex);
    return {m_Entries.begin(), m_Entries.end()};
}
