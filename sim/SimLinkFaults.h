#pragma once

#include "sim/SimHidReport.h"
#include "sim/SimOptions.h"

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

// The faults of the module's sending side of the link, all drawn from one generator seeded with the
// options' seed, so that a run can be repeated.
class TSimLinkFaults {
public:
    explicit TSimLinkFaults(const TLinkSimOptions& _Options);

    // The link stream of the frames. With garbage on, about every second frame is preceded by a few
    // garbage bytes or by a frame with a wrong CRC; noise never holds the header's first byte, so the
    // only false headers are those of the bad frames.
    std::vector<std::uint8_t> MakeStream(std::span<const TSimFrame> _Frames);
    // How many stream bytes each input report carries: 60 to a report with the rest in the last one, or
    // with random split 1 to 60 at random.
    std::vector<std::size_t> ReportSizes(std::size_t _StreamLength);

private:
    void AppendNoise(std::vector<std::uint8_t>& _Stream);
    void AppendGarbage(std::vector<std::uint8_t>& _Stream);
    void AppendBadFrame(std::vector<std::uint8_t>& _Stream);
    std::uint8_t NoiseByte();
    int Draw(int _Lowest, int _Highest);

    const bool m_Garbage;
    const bool m_RandomSplit;
    std::mt19937 m_Random;
};
