/*
 * Records what the link reports so that a test can read it back. Reports may come from worker
 * threads while the test reads, so each access takes m_Mutex and the readers return copies.
 */
#include "support/FakeBusiness.h"

void TFakeBusiness::InitUID(const std::string& _UID) {
    Add(m_Uids, _UID);
}

void TFakeBusiness::SetOperationIndex(int _Index) {
    std::scoped_lock lock(m_Mutex);
    m_Indexes.push_back(_Index);
}

void TFakeBusiness::SetOperationTotal(int _Total) {
    std::scoped_lock lock(m_Mutex);
    // Keeps the largest total, so a later, smaller one does not hide it.
    m_HighestTotal = std::max(m_HighestTotal, _Total);
}

void TFakeBusiness::SetMessage(TMessageType _MessageType, const std::string& _MessageText) {
    // Stored as the type's number, a colon and the text.
    Add(m_Messages, std::to_string(_MessageType) + ":" + _MessageText);
}

int TFakeBusiness::HighestTotal() const {
    std::scoped_lock lock(m_Mutex);
    return m_HighestTotal;
}

std::vector<int> TFakeBusiness::Indexes() const {
    std::scoped_lock lock(m_Mutex);
    return m_Indexes;
}

void TFakeBusiness::Add(std::vector<std::string>& _List, const std::string& _Text) {
    std::scoped_lock lock(m_Mutex);
    _List.push_back(_Text);
}

std::vector<std::string> TFakeBusiness::Copy(const std::vector<std::string>& _List) const {
    std::scoped_lock lock(m_Mutex);
    return _List;
}
