/*
 * Recovers link frames from a byte stream that may be cut anywhere and hold noise between frames.
 * DecodeReport strips the report layout and passes the stream bytes to DecodeStream, which appends
 * them to the pending bytes and scans from the front. Each position is either a stray byte, the
 * start of a frame still arriving, or a complete frame for TakeFrame. Faults are counted rather
 * than raised, and decoding goes on after them.
 */
#include "sim/SimFrameDecoder.h"

#include "common/CRC.h"

#include <algorithm>

namespace {

constexpr std::uint8_t LastCounter = 254;

// The length is checked before it is used to find the padding; at the limit of 60 the padding
// starts at 5 + 60 = 65, the end of the report, and is empty.
bool LayoutIsClean(const TSimHidReport& _Report) {
    const std::size_t length = _Report[2];
    if (_Report[0] != 0 || _Report[1] != SIM_REPORT_MARKER || length == 0 ||
        length > SIM_REPORT_STREAM_CAPACITY || _Report[3] != 0 || _Report[4] != 0) {
        return false;
    }
    return std::all_of(_Report.begin() + static_cast<std::ptrdiff_t>(SIM_REPORT_STREAM_OFFSET + length),
                       _Report.end(), [](std::uint8_t _Byte) { return _Byte == 0; });
}

} // namespace

std::vector<TSimChannelBytes> TSimFrameDecoder::DecodeReport(const TSimHidReport& _Report) {
    ++m_Counters.Reports;
    if (!LayoutIsClean(_Report)) {
        ++m_Counters.MalformedReports;
    }
    const std::size_t length = _Report[2];
    // Looser than the layout check: a report with non-zero reserved bytes or padding is counted as
    // malformed, yet its stream bytes are still decoded.
    if (_Report[0] != 0 || _Report[1] != SIM_REPORT_MARKER || length > SIM_REPORT_STREAM_CAPACITY) {
        return {};
    }
    return DecodeStream(std::span(_Report).subspan(SIM_REPORT_STREAM_OFFSET, length));
}

std::vector<TSimChannelBytes> TSimFrameDecoder::DecodeStream(std::span<const std::uint8_t> _Stream) {
    std::vector<TSimChannelBytes> out;
    m_Pending.insert(m_Pending.end(), _Stream.begin(), _Stream.end());
    std::size_t pos = 0;
    while (pos < m_Pending.size()) {
        if (!CouldStartFrame(pos)) {
            ++m_Counters.StrayBytes;
            ++pos;
        } else if (m_Pending.size() - pos < std::tuple_size_v<TSimFrame>) {
            // The rest of the frame has to come with a later call, so the bytes from here on stay
            // pending.
            break;
        } else if (CrcMatches(pos)) {
            TakeFrame(pos, out);
            pos += std::tuple_size_v<TSimFrame>;
        } else {
            // Only one byte is skipped, because a good frame may begin inside the false one. If
            // one starts 10 bytes in, the scan still reaches it.
            ++m_Counters.CrcErrors;
            ++m_Counters.StrayBytes;
            ++pos;
        }
    }
    // What remains is shorter than a frame, at most 23 bytes, so the buffer does not grow from
    // call to call.
    m_Pending.erase(m_Pending.begin(), m_Pending.begin() + static_cast<std::ptrdiff_t>(pos));
    return out;
}

void TSimFrameDecoder::Reset() {
    m_Pending.clear();
    m_LastCounter = 0;
}

// Judged on the bytes that have arrived so far.
bool TSimFrameDecoder::CouldStartFrame(std::size_t _Pos) const {
    // A byte that has not arrived counts as fitting: a lone 0x55 at the end is kept, while 0x55
    // followed by anything but 0xAA is stray at once.
    const std::size_t available = m_Pending.size() - _Pos;
    return m_Pending[_Pos] == SIM_FRAME_HEADER_FIRST &&
           (available < 2 || m_Pending[_Pos + 1] == SIM_FRAME_HEADER_SECOND) &&
           (available < 4 || m_Pending[_Pos + 3] <= SIM_FRAME_DATA_CAPACITY);
}

bool TSimFrameDecoder::CrcMatches(std::size_t _Pos) const {
    const std::uint8_t* frame = m_Pending.data() + _Pos;
    const std::uint16_t received =
        static_cast<std::uint16_t>(frame[SIM_FRAME_CRC_OFFSET] | (frame[SIM_FRAME_CRC_OFFSET + 1] << 8));
    return GetCRC16(frame, static_cast<std::int32_t>(SIM_FRAME_CRC_OFFSET), 0) == received;
}

void TSimFrameDecoder::TakeFrame(std::size_t _Pos, std::vector<TSimChannelBytes>& _Out) {
    const auto frame = std::span(m_Pending).subspan(_Pos, std::tuple_size_v<TSimFrame>);
    const std::size_t length = frame[3];
    const auto channel = static_cast<std::uint16_t>(frame[4] | (frame[5] << 8));
    const auto data = frame.subspan(SIM_FRAME_DATA_OFFSET, length);
    const auto padding = frame.subspan(SIM_FRAME_DATA_OFFSET + length, SIM_FRAME_DATA_CAPACITY - length);
    ++m_Counters.Frames;
    if (length == 0 ||
        std::any_of(padding.begin(), padding.end(), [](std::uint8_t _Byte) { return _Byte != 0; })) {
        ++m_Counters.MalformedFrames;
    }
    // Comes before the return for empty frames, so that these also move the counter on.
    CheckCounter(frame[2]);
    if (length == 0) {
        return;
    }
    // Only neighbours are joined, which keeps the order across channels: frames on channels 3, 3,
    // 4, 3 give three entries.
    if (_Out.empty() || _Out.back().Channel != channel) {
        _Out.push_back({channel, {}});
    }
    _Out.back().Bytes.append(data.begin(), data.end());
}

// A sender counts 1 to 254 and then starts at 1 again; a new sender starts at 1.
void TSimFrameDecoder::CheckCounter(std::uint8_t _Counter) {
    // After 7, a 9 is a break but 8 or 1 is not, and after 254 only 1 fits. With no last counter,
    // any value from 1 to 254 is taken as a start. A 0 or 255 is a break and clears the last
    // counter, so the next valid value is not counted as a second break.
    const std::uint8_t expected =
        m_LastCounter == LastCounter ? 1 : static_cast<std::uint8_t>(m_LastCounter + 1);
    const bool inRange = _Counter >= 1 && _Counter <= LastCounter;
    if (!inRange || (m_LastCounter != 0 && _Counter != expected && _Counter != 1)) {
        ++m_Counters.CounterBreaks;
    }
    m_LastCounter = inRange ? _Counter : 0;
}
