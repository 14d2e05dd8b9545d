/*
 * Keeps texts in arrival order under one lock, dropping the oldest when full so that a slow reader
 * costs texts, not memory.
 */
#include "business/RecordQueue.h"

#include <utility>

void TRecordQueue::Push(std::string _Text) {
    std::scoped_lock lock(m_Mutex);
    if (m_Texts.size() >= m_Limit) {
        m_Texts.pop_front();
    }
    m_Texts.push_back(std::move(_Text));
}

bool TRecordQueue::Take(std::string& _Text) {
    std::scoped_lock lock(m_Mutex);
    _Text.clear();
    if (m_Texts.empty()) {
        return false;
    }
    _Text = std::move(m_Texts.front());
    m_Texts.pop_front();
    return true;
}
