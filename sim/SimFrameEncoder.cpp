/*
 * Turns channel bytes into fixed-size link frames and packs a link stream into HID reports. The
 * two steps are separate: the caller lays the frames out as one stream and chooses the report
 * sizes, so a frame may straddle reports. Only EncodeMessage uses the running counter; MakeFrame
 * and PackReports keep no state.
 */
#include "sim/SimFrameEncoder.h"

#include "common/CRC.h"

#include <algorithm>

namespace {

constexpr std::uint8_t LastCounter = 254;

// A view, not a copy: it is valid only as long as the text behind it.
std::span<const std::uint8_t> BytesOf(std::string_view _Text) {
    return {reinterpret_cast<const std::uint8_t*>(_Text.data()), _Text.size()};
}

} // namespace

std::vector<TSimFrame> TSimFrameEncoder::EncodeMessage(std::uint16_t _Channel, std::string_view _Bytes) {
    std::vector<TSimFrame> frames;
    const auto bytes = BytesOf(_Bytes);
    // A message of 40 bytes gives frames of 16, 16 and 8 bytes under three consecutive counters.
    for (std::size_t start = 0; start < bytes.size(); start += SIM_FRAME_DATA_CAPACITY) {
        const auto length = std::min(SIM_FRAME_DATA_CAPACITY, bytes.size() - start);
        frames.push_back(MakeFrame(NextCounter(), _Channel, bytes.subspan(start, length)));
    }
    return frames;
}

TSimFrame TSimFrameEncoder::MakeFrame(std::uint8_t _Counter, std::uint16_t _Channel,
                                      std::span<const std::uint8_t> _Data) {
    // Data beyond 16 bytes is dropped without notice; EncodeMessage never passes more.
    const auto data = _Data.first(std::min(_Data.size(), SIM_FRAME_DATA_CAPACITY));
    // Starts all zero, so short data is already padded when the CRC is taken. The CRC covers the
    // padding too, so every other byte must be in place before it is computed.
    TSimFrame frame{};
    frame[0] = SIM_FRAME_HEADER_FIRST;
    frame[1] = SIM_FRAME_HEADER_SECOND;
    frame[2] = _Counter;
    frame[3] = static_cast<std::uint8_t>(data.size());
    frame[4] = static_cast<std::uint8_t>(_Channel & 0xFF);
    frame[5] = static_cast<std::uint8_t>(_Channel >> 8);
    std::copy(data.begin(), data.end(), frame.begin() + SIM_FRAME_DATA_OFFSET);
    const auto crc = GetCRC16(frame.data(), static_cast<std::int32_t>(SIM_FRAME_CRC_OFFSET), 0);
    frame[SIM_FRAME_CRC_OFFSET] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[SIM_FRAME_CRC_OFFSET + 1] = static_cast<std::uint8_t>(crc >> 8);
    return frame;
}

std::vector<TSimHidReport> TSimFrameEncoder::PackReports(std::span<const std::uint8_t> _Stream,
                                                         std::span<const std::size_t> _Sizes) {
    std::vector<TSimHidReport> reports;
    std::size_t start = 0;
    for (const std::size_t size : _Sizes) {
        // Capping at the bytes left keeps start within the stream: 100 bytes with sizes 60 and 60
        // give reports of 60 and 40. A size of 0 ends the packing just as an exhausted stream
        // does, and bytes beyond the sum of the sizes are not packed.
        const auto count = std::min({size, SIM_REPORT_STREAM_CAPACITY, _Stream.size() - start});
        if (count == 0) {
            break;
        }
        TSimHidReport& report = reports.emplace_back();
        // Supplies the report id, the two reserved bytes and the padding, none of which are set
        // below.
        report.fill(0);
        report[1] = SIM_REPORT_MARKER;
        report[2] = static_cast<std::uint8_t>(count);
        std::copy_n(_Stream.begin() + static_cast<std::ptrdiff_t>(start), count,
                    report.begin() + SIM_REPORT_STREAM_OFFSET);
        start += count;
    }
    return reports;
}

// The counter runs on from one message to the next and never takes the values 0 or 255.
std::uint8_t TSimFrameEncoder::NextCounter() {
    const std::uint8_t counter = m_Counter;
    m_Counter = counter == LastCounter ? 1 : static_cast<std::uint8_t>(counter + 1);
    return counter;
}
