#include "transport/RelayFrameReader.h"

#include "common/Logger.h"
#include "transport/RelayFrame.h"

std::vector<std::string> TRelayFrameReader::Read(std::string_view _Bytes) {
    m_Pending += _Bytes;
    std::vector<std::string> texts;
    for (;;) {
        const auto end = m_Pending.find(RelayFrameEnd);
        if (end == std::string::npos) {
            break;
        }
        // A text never holds a start mark: of several before the end mark, the last one begins the
        // frame. An end mark without a start mark before it closes nothing.
        const auto start = m_Pending.rfind(RelayFrameStart, end);
        if (start != std::string::npos) {
            std::string text = m_Pending.substr(start + 1, end - start - 1);
            text.resize(text.size() > RelayFrameCheckSize ? text.size() - RelayFrameCheckSize : 0);
            texts.push_back(std::move(text));
        }
        m_Pending.erase(0, end + 1);
    }
    KeepUnfinishedFrame();
    return texts;
}

void TRelayFrameReader::KeepUnfinishedFrame() {
    const auto start = m_Pending.rfind(RelayFrameStart);
    if (start == std::string::npos) {
        m_Pending.clear();
        return;
    }
    m_Pending.erase(0, start);
    if (m_Pending.size() > PendingCapacity) {
        AppLog(ltError, "Receive (TCPClient)",
               "Unfinished frame of " + std::to_string(m_Pending.size()) + " bytes dropped.");
        m_Pending.clear();
    }
}
