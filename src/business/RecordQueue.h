#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

// A bounded queue of texts handed from the link's threads to the main thread: past its limit the oldest
// text goes.
class TRecordQueue {
public:
    explicit TRecordQueue(std::size_t _Limit) : m_Limit(_Limit) {}

    void Push(std::string _Text);
    // The oldest text; false, and _Text empty, when none is waiting.
    bool Take(std::string& _Text);

private:
    const std::size_t m_Limit;
    std::mutex m_Mutex; // guards m_Texts
    std::deque<std::string> m_Texts;
};
