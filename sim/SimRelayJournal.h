#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// One frame text as the relay server received it.
struct TRelaySimJournalEntry {
    std::uint64_t Number;     // from 1, in arrival order over all connections
    std::uint64_t Connection; // from 1, in the order the connections were accepted
    std::string SessionId;    // the session the connection had logged in to; empty before that
    std::string Text;         // the frame text, tag included, check digits left out
    bool CheckOk;             // a frame with a wrong check is journaled, then ignored
    std::chrono::system_clock::time_point Time;
};

// The relay server's record of every frame it received; all members may be called from any thread.
class TSimRelayJournal {
public:
    static constexpr std::size_t LIMIT = 10000; // the oldest entries go first

    void Add(std::uint64_t _Connection, std::string _SessionId, std::string _Text, bool _CheckOk);
    std::vector<TRelaySimJournalEntry> Entries() const;

private:
    mutable std::mutex m_Mutex;
    std::deque<TRelaySimJournalEntry> m_Entries;
    std::uint64_t m_Count = 0;
};
