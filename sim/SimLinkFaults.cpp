/*
 * Builds the link stream and the report sizes, with optional noise between frames and random cuts.
 * MakeStream keeps the real frames whole and in order and puts noise only in front of them. Every
 * random choice goes through Draw and advances the same generator, so adding, removing or
 * reordering draws changes what a given seed produces.
 */
#include "sim/SimLinkFaults.h"

#include "sim/SimFrameEncoder.h"

#include <algorithm>

namespace {

constexpr int MaxGarbageBytes = 7;
constexpr std::uint16_t NoiseChannels[] = {3, 4, 6};

} // namespace

TSimLinkFaults::TSimLinkFaults(const TLinkSimOptions& _Options)
    : m_Garbage(_Options.Garbage), m_RandomSplit(_Options.RandomSplit), m_Random(_Options.RandomSeed) {}

std::vector<std::uint8_t> TSimLinkFaults::MakeStream(std::span<const TSimFrame> _Frames) {
    std::vector<std::uint8_t> stream;
    for (const TSimFrame& frame : _Frames) {
        // With garbage off nothing is drawn here, so the generator is left untouched.
        if (m_Garbage && Draw(0, 1) == 1) {
            AppendNoise(stream);
        }
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

std::vector<std::size_t> TSimLinkFaults::ReportSizes(std::size_t _StreamLength) {
    std::vector<std::size_t> sizes;
    // Without random split, 130 bytes give 60, 60 and 10. Each size is at least 1 and they add up
    // to the stream length; an empty stream gives no sizes.
    for (std::size_t left = _StreamLength; left > 0;) {
        const std::size_t wanted =
            m_RandomSplit ? static_cast<std::size_t>(Draw(1, static_cast<int>(SIM_REPORT_STREAM_CAPACITY)))
                          : SIM_REPORT_STREAM_CAPACITY;
        sizes.push_back(std::min(wanted, left));
        left -= sizes.back();
    }
    return sizes;
}

void TSimLinkFaults::AppendNoise(std::vector<std::uint8_t>& _Stream) {
    if (Draw(0, 1) == 0) {
        AppendGarbage(_Stream);
    } else {
        AppendBadFrame(_Stream);
    }
}

void TSimLinkFaults::AppendGarbage(std::vector<std::uint8_t>& _Stream) {
    for (int i = Draw(1, MaxGarbageBytes); i > 0; --i) {
        _Stream.push_back(NoiseByte());
    }
}

// A frame that would be taken if its CRC were right: header, a length of at most 16, a channel in use.
void TSimLinkFaults::AppendBadFrame(std::vector<std::uint8_t>& _Stream) {
    std::vector<std::uint8_t> data(
        static_cast<std::size_t>(Draw(1, static_cast<int>(SIM_FRAME_DATA_CAPACITY))));
    std::generate(data.begin(), data.end(), [this] { return NoiseByte(); });
    const auto channel = NoiseChannels[Draw(0, static_cast<int>(std::size(NoiseChannels)) - 1)];
    // The counter is drawn at random and separate from the encoder's own, so a bad frame leaves no
    // gap in the real numbering.
    TSimFrame frame = TSimFrameEncoder::MakeFrame(static_cast<std::uint8_t>(Draw(1, 254)), channel, data);
    // XOR with a non-zero value always changes the byte, so the CRC cannot come out right by
    // chance.
    frame[SIM_FRAME_CRC_OFFSET] ^= static_cast<std::uint8_t>(Draw(1, 255));
    _Stream.insert(_Stream.end(), frame.begin(), frame.end());
}

std::uint8_t TSimLinkFaults::NoiseByte() {
    const auto byte = static_cast<std::uint8_t>(Draw(0, 254));
    // Shifts the upper part up by one to leave out 0x55 with a single draw: 84 stays 84, 85
    // becomes 86 and 254 becomes 255, all equally likely.
    return byte >= SIM_FRAME_HEADER_FIRST ? static_cast<std::uint8_t>(byte + 1) : byte;
}

// Both ends are included.
int TSimLinkFaults::Draw(int _Lowest, int _Highest) {
    return std::uniform_int_distribution<int>(_Lowest, _Highest)(m_Random);
}
