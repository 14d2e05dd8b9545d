#pragma once

#include "sim/SimHidReport.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Bytes that arrived on one channel, in arrival order.
struct TSimChannelBytes {
    std::uint16_t Channel;
    std::string Bytes;
};

// What a decoder has seen of the sender's framing. A sender that frames as it should leaves every count
// except Reports and Frames at 0.
struct TSimFramingCounters {
    std::uint64_t Reports = 0;
    std::uint64_t MalformedReports = 0; // wrong id, marker, length, reserved bytes or padding
    std::uint64_t Frames = 0;           // good frames: header, length of at most 16 and CRC right
    std::uint64_t MalformedFrames = 0;  // good frames with no data or with data padding other than zero
    std::uint64_t CounterBreaks = 0;    // good frames whose counter neither follows the last one nor is 1
    std::uint64_t CrcErrors = 0;        // header and length right, CRC wrong
    std::uint64_t StrayBytes = 0;       // stream bytes that belong to no good frame
};

// The module's side of receiving: takes the link stream out of the tool's output reports and finds the
// link frames in it by their header, length and CRC, skipping whatever lies between them.
class TSimFrameDecoder {
public:
    // The channel bytes of the frames completed by this report; frames of one channel that follow each
    // other are joined. A report with another id or marker, or with more than 60 stream bytes, carries
    // nothing.
    std::vector<TSimChannelBytes> DecodeReport(const TSimHidReport& _Report);
    std::vector<TSimChannelBytes> DecodeStream(std::span<const std::uint8_t> _Stream);
    // Forgets a frame begun and not completed, and the last counter seen; the counts stay.
    void Reset();

    const TSimFramingCounters& Counters() const { return m_Counters; }

private:
    bool CouldStartFrame(std::size_t _Pos) const;
    bool CrcMatches(std::size_t _Pos) const;
    void TakeFrame(std::size_t _Pos, std::vector<TSimChannelBytes>& _Out);
    void CheckCounter(std::uint8_t _Counter);

    std::vector<std::uint8_t> m_Pending; // stream bytes that may still begin a frame
    std::uint8_t m_LastCounter = 0;      // 0: no frame since the last reset
    TSimFramingCounters m_Counters;
};
