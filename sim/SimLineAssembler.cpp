/*
 * Gathers channel bytes until a line feed ends the line or the length limit is passed, keeping an
 * unfinished line for the next call.
 */
#include "sim/SimLineAssembler.h"

std::vector<TSimLine> TSimLineAssembler::Feed(std::string_view _Bytes) {
    std::vector<TSimLine> lines;
    while (!_Bytes.empty()) {
        const auto lineFeed = _Bytes.find('\n');
        const bool ended = lineFeed != std::string_view::npos;
        const std::string_view piece = _Bytes.substr(0, ended ? lineFeed + 1 : _Bytes.size());
        _Bytes.remove_prefix(piece.size());
        if (m_Skipping) {
            m_Skipping = !ended;
            continue;
        }
        m_Pending.append(piece);
        // The LF counts towards the limit. If it arrives in the piece that exceeds it, the line is
        // overlong but already over, so nothing is skipped and the next line is read normally.
        const bool overlong = m_Pending.size() > MAX_LINE;
        if (overlong || ended) {
            lines.push_back({std::move(m_Pending), overlong});
            m_Pending.clear();
            m_Skipping = overlong && !ended;
        }
    }
    return lines;
}

void TSimLineAssembler::Reset() {
    m_Pending.clear();
    m_Skipping = false;
}
