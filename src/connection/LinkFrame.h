#pragma once

#include "common/SecretStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

// The 24-byte unit in which channel data travels on the USB link, both ways:
// 0x55 0xAA, frame counter, data length, channel index (little-endian), 16 data bytes (zero-padded),
// CRC-16 of bytes 0..21 (little-endian).
inline constexpr std::size_t LinkFrameSize = 24;
inline constexpr std::size_t LinkFrameDataSize = 16;
using TLinkFrame = std::array<std::uint8_t, LinkFrameSize>;

// Builds one frame; _Chunk holds 1 to 16 bytes.
TLinkFrame BuildLinkFrame(std::uint8_t _Counter, std::uint16_t _Channel,
                          std::span<const std::uint8_t> _Chunk);

// Finds frames in a received byte stream by their header and CRC alone, so it resynchronises by itself
// after lost or garbled bytes. A frame is logged in hexadecimal, with the bytes of secret values (which
// may run over several frames of a channel) left out.
class TLinkFrameParser {
public:
    // Takes the next received byte. True when the window now holds a good frame; its channel index and
    // data are returned.
    bool CheckIncomingData(std::uint8_t _InData, std::uint16_t& _Channel,
                           std::vector<std::uint8_t>& _OutData);

private:
    std::array<std::uint8_t, LinkFrameSize> m_InBuffer{};
    std::map<std::uint16_t, TSecretStream> m_Secrets; // each channel's data as logged
};
