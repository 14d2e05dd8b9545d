#pragma once

#include "sim/SimHidReport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The module's side of sending: cuts channel bytes into link frames under the module's own frame counter
// (1 to 254, then 1 again) and packs link-stream bytes into input reports.
class TSimFrameEncoder {
public:
    // One frame per 16 bytes of the message, the last one possibly shorter; an empty message gives none.
    std::vector<TSimFrame> EncodeMessage(std::uint16_t _Channel, std::string_view _Bytes);

    // A frame with a correct CRC around at most 16 data bytes, whatever the counter.
    static TSimFrame MakeFrame(std::uint8_t _Counter, std::uint16_t _Channel,
                               std::span<const std::uint8_t> _Data);
    // Input reports carrying the stream in order, report i holding the next _Sizes[i] bytes (1 to 60).
    static std::vector<TSimHidReport> PackReports(std::span<const std::uint8_t> _Stream,
                                                  std::span<const std::size_t> _Sizes);

private:
    std::uint8_t NextCounter();

    std::uint8_t m_Counter = 1;
};
