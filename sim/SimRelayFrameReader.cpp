/*
 * Runs a small state machine over the incoming bytes. m_Pending and m_InFrame carry an unfinished
 * frame from one Feed to the next.
 */
#include "sim/SimRelayFrameReader.h"

namespace {

constexpr std::size_t CHECK_SIZE = 2;

} // namespace

std::vector<TSimRelayFrame> TSimRelayFrameReader::Feed(std::string_view _Bytes) {
    std::vector<TSimRelayFrame> frames;
    for (const char byte : _Bytes) {
        if (byte == SIM_RELAY_START) {
            m_Pending.clear();
            m_InFrame = true;
        } else if (!m_InFrame) {
            continue;
        } else if (byte == SIM_RELAY_END) {
            frames.push_back(MakeFrame(m_Pending));
            m_Pending.clear();
            m_InFrame = false;
        } else if (m_Pending.size() == MAX_FRAME) {
            // The end mark is tested first, so a body of exactly MAX_FRAME bytes, check digits
            // included, still passes.
            m_Pending.clear();
            m_InFrame = false;
        } else {
            m_Pending.push_back(byte);
        }
    }
    return frames;
}

TSimRelayFrame TSimRelayFrameReader::MakeFrame(std::string_view _Body) {
    if (_Body.size() < CHECK_SIZE) {
        // Too short for check digits, but returned as a failed frame so that the caller can still
        // journal it.
        return {std::string(_Body), false};
    }
    const std::string_view text = _Body.substr(0, _Body.size() - CHECK_SIZE);
    return {std::string(text), _Body.substr(text.size()) == SimRelayCheck(text)};
}
