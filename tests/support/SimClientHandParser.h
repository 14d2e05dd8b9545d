#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct THandPacket {
    std::uint16_t Channel;
    std::string Data;
};

// The tool's receiving parser, written again by hand: a 24-byte window that slides one byte at a time, and a
// frame wherever the window holds 0x55 0xAA, a length of at most 16 and the right CRC.
class THandParser {
public:
    std::optional<THandPacket> Push(std::uint8_t _Byte);
    std::vector<THandPacket> PushAll(std::span<const std::uint8_t> _Bytes);

    int CrcErrors() const { return m_CrcErrors; }

private:
    std::uint8_t m_Window[24] = {};
    int m_CrcErrors = 0;
};
