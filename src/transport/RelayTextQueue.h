#pragma once

#include <cstddef>
#include <deque>
#include <string>

// A first-in first-out queue of received relay texts that holds at most Capacity bytes of text: a peer
// that sends faster than the texts are taken loses its oldest texts, not the program's memory. Not locked
// itself; its owner guards it.
class TRelayTextQueue {
public:
    static constexpr std::size_t Capacity = 4 * 1024 * 1024;

    explicit TRelayTextQueue(std::size_t _Capacity = Capacity) : m_Capacity(_Capacity) {}

    // Appends _Text and returns how many of the oldest texts made room for it.
    std::size_t Push(std::string _Text);
    bool Empty() const { return m_Texts.empty(); }
    const std::string& Front() const { return m_Texts.front(); }
    std::string PopFront();
    void Clear();
    std::size_t Bytes() const { return m_Bytes; }

private:
    const std::size_t m_Capacity;
    std::deque<std::string> m_Texts;
    std::size_t m_Bytes = 0;
};
