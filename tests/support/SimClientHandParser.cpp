/*
 * Recovers channel packets from a raw byte stream by testing the last 24 bytes after each new one,
 * so a damaged frame needs no separate resynchronising.
 */
#include "support/SimClientHandParser.h"

#include "common/CRC.h"

#include <algorithm>

std::optional<THandPacket> THandParser::Push(std::uint8_t _Byte) {
    std::copy(m_Window + 1, m_Window + 24, m_Window);
    m_Window[23] = _Byte;
    if (m_Window[0] != 0x55 || m_Window[1] != 0xAA || m_Window[3] > 16) {
        return std::nullopt;
    }
    // The CRC covers the first 22 bytes; the last two hold it, low byte first.
    if (GetCRC16(m_Window, 22, 0) != m_Window[22] + 256 * m_Window[23]) {
        ++m_CrcErrors;
        return std::nullopt;
    }
    return THandPacket{static_cast<std::uint16_t>(m_Window[4] + 256 * m_Window[5]),
                       std::string(m_Window + 6, m_Window + 6 + m_Window[3])};
}

std::vector<THandPacket> THandParser::PushAll(std::span<const std::uint8_t> _Bytes) {
    std::vector<THandPacket> packets;
    for (const std::uint8_t byte : _Bytes) {
        if (auto packet = Push(byte)) {
            packets.push_back(std::move(*packet));
        }
    }
    return packets;
}
