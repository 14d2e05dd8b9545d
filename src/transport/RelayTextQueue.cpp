#include "transport/RelayTextQueue.h"

std::size_t TRelayTextQueue::Push(std::string _Text) {
    std::size_t dropped = 0;
    while (!m_Texts.empty() && m_Bytes + _Text.size() > m_Capacity) {
        PopFront();
        ++dropped;
    }
    m_Bytes += _Text.size();
    m_Texts.push_back(std::move(_Text));
    return dropped;
}

std::string TRelayTextQueue::PopFront() {
    std::string text = std::move(m_Texts.front());
    m_Texts.pop_front();
    m_Bytes -= text.size();
    return text;
}

void TRelayTextQueue::Clear() {
    m_Texts.clear();
    m_Bytes = 0;
}
