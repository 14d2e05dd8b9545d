/*
 * Packs channel data into fixed-size checked frames and finds such frames again in a byte stream.
 * The parser slides a window over the input by one byte per call and tests header, length and CRC
 * each time, so a frame is recognised wherever it starts. Log output masks data bytes that are
 * flagged as secret.
 */
#include "connection/LinkFrame.h"

#include "common/CRC.h"
#include "common/Logger.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// The two CRC bytes that follow are left out of their own calculation.
constexpr std::size_t CheckedSize = 22;

constexpr std::size_t DataStart = 6;

// The bytes as two hexadecimal digits each, a secret byte as "**"; _Secret holds one flag per data byte.
std::string HexBytes(std::span<const std::uint8_t> _Bytes, const std::vector<bool>& _Secret) {
    // Flags count from the first data byte: flag 0 belongs to byte 6. Header bytes and bytes
    // without a flag are shown.
    std::string text;
    text.reserve(_Bytes.size() * 3);
    for (std::size_t i = 0; i < _Bytes.size(); ++i) {
        const bool secret = i >= DataStart && i - DataStart < _Secret.size() && _Secret[i - DataStart];
        text += secret ? '*' : HEX_SYMBOLS[_Bytes[i] >> 4];
        text += secret ? '*' : HEX_SYMBOLS[_Bytes[i] & 0x0F];
        text += ' ';
    }
    return text;
}

std::string Hex4(std::uint16_t _Value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", _Value);
    return text;
}

} // namespace

TLinkFrame BuildLinkFrame(std::uint8_t _Counter, std::uint16_t _Channel,
                          std::span<const std::uint8_t> _Chunk) {
    // Zeroed first, so a short chunk is padded. A chunk above 16 bytes would run into the CRC
    // field and beyond.
    TLinkFrame frame{};
    frame[0] = 0x55;
    frame[1] = 0xAA;
    frame[2] = _Counter;
    frame[3] = static_cast<std::uint8_t>(_Chunk.size());
    frame[4] = static_cast<std::uint8_t>(_Channel & 0xFF);
    frame[5] = static_cast<std::uint8_t>(_Channel >> 8);
    std::copy(_Chunk.begin(), _Chunk.end(), frame.begin() + 6);
    const std::uint16_t crc = GetCRC16(frame.data(), CheckedSize, 0);
    frame[22] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[23] = static_cast<std::uint8_t>(crc >> 8);
    return frame;
}

bool TLinkFrameParser::CheckIncomingData(std::uint8_t _InData, std::uint16_t& _Channel,
                                         std::vector<std::uint8_t>& _OutData) {
    try {
        // Drops the oldest byte to make room at the end. A false return is the normal case while a
        // frame is still coming in.
        std::copy(m_InBuffer.begin() + 1, m_InBuffer.end(), m_InBuffer.begin());
        m_InBuffer[LinkFrameSize - 1] = _InData;
        _OutData.clear();
        // The length limit also keeps the copy of the data below inside the data field.
        if (m_InBuffer[0] != 0x55 || m_InBuffer[1] != 0xAA || m_InBuffer[3] > LinkFrameDataSize) {
            return false;
        }
        _Channel = static_cast<std::uint16_t>(m_InBuffer[4] | (m_InBuffer[5] << 8));
        const std::uint16_t computed = GetCRC16(m_InBuffer.data(), CheckedSize, 0);
        const auto received = static_cast<std::uint16_t>(m_InBuffer[22] | (m_InBuffer[23] << 8));
        if (computed != received) {
            // The data of a garbled frame belong to no stream; they may hold part of a secret.
            AppLog(ltError, "CheckIncomingData (Connector)",
                   "CRC error! " + Hex4(received) + " <> " + Hex4(computed) + " | " +
                       HexBytes(m_InBuffer, std::vector<bool>(LinkFrameDataSize, true)));
            return false;
        }
        _OutData.assign(m_InBuffer.begin() + DataStart, m_InBuffer.begin() + DataStart + m_InBuffer[3]);
        if (AppLogOn(ltDebug)) {
            const std::vector<bool> secret = m_Secrets[_Channel].SecretBytes(
                std::string_view(reinterpret_cast<const char*>(_OutData.data()), _OutData.size()));
            AppLog(ltDebug, "CheckIncomingData (Connector)",
                   "_OutData = " + HexBytes(std::span(m_InBuffer).first(CheckedSize), secret));
        }
        return true;
    } catch (const std::exception& error) {
        AppLog(ltError, "CheckIncomingData (Connector)", error.what());
        return false;
    }
}
