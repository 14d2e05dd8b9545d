/*
 * Computes 16-bit and 8-bit checksums over bytes or text and converts hexadecimal digits to bytes.
 * The span and text overloads only check or convert their input and pass it on, ending in the
 * pointer overload that does the sum. The 16-bit sum uses a table built at compile time, while the
 * 8-bit one shifts bit by bit. No state is kept between calls; a sum over several buffers is
 * continued by passing the previous result as the start value.
 */
#include "common/CRC.h"

#include "common/AnsiText.h"

#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

constexpr std::uint16_t Crc16Polynomial = 0x1021;
constexpr std::uint8_t Crc8Polynomial = 0xD5;

// The CRC-16 of each byte value, so that a frame costs one lookup per byte instead of eight shifts.
constexpr std::array<std::uint16_t, 256> Crc16Table = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) {
        // The byte starts in the high half because the top bit leaves first. Byte 0x01 becomes
        // 0x0100, reaches 0x8000 after seven shifts, and the eighth drops that bit and leaves
        // 0x1021.
        auto crc = static_cast<std::uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ Crc16Polynomial)
                                 : static_cast<std::uint16_t>(crc << 1);
        }
        table[byte] = crc;
    }
    return table;
}();

std::span<const std::uint8_t> BytesOf(std::string_view _Text) {
    return {reinterpret_cast<const std::uint8_t*>(_Text.data()), _Text.size()};
}

std::string Describe(char _Char) {
    // Where char is signed, a byte such as 0xC3 would otherwise be negative and index outside
    // HEX_SYMBOLS.
    const auto byte = static_cast<std::uint8_t>(_Char);
    if (byte >= 0x20 && byte < 0x7F) {
        return std::string("'") + _Char + "'";
    }
    return std::string("byte 0x") + HEX_SYMBOLS[byte >> 4] + HEX_SYMBOLS[byte & 0x0F];
}

std::uint8_t HexDigitValue(std::string_view _Text, std::size_t _Pos) {
    const auto found = HEX_SYMBOLS.find(_Text[_Pos]);
    if (found == std::string_view::npos) {
        throw std::out_of_range("not an upper-case hexadecimal digit: " + Describe(_Text[_Pos]) +
                                " at position " + std::to_string(_Pos + 1));
    }
    return static_cast<std::uint8_t>(found);
}

} // namespace

std::uint16_t GetCRC16(const std::uint8_t* _Buffer, std::int32_t _Length, std::uint16_t _Start) {
    std::uint16_t crc = _Start;
    for (std::int32_t i = 0; i < _Length; ++i) {
        // Both operands of the index are below 256, so it stays inside the table.
        crc = static_cast<std::uint16_t>((crc << 8) ^ Crc16Table[(crc >> 8) ^ _Buffer[i]]);
    }
    return crc;
}

std::uint16_t GetCRC16(std::span<const std::uint8_t> _Buffer, std::uint16_t _Start) {
    // A larger size would not survive the cast to a signed 32-bit length.
    if (_Buffer.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw std::out_of_range("GetCRC16: buffer longer than 2,147,483,647 bytes");
    }
    return GetCRC16(_Buffer.data(), static_cast<std::int32_t>(_Buffer.size()), _Start);
}

std::uint16_t GetCRC16(std::string_view _Text, TCrcInputType _InputType) {
    if (_InputType == citBinary) {
        const std::vector<std::uint8_t> bytes = HexToBytes(_Text);
        // HexToBytes turns an odd last digit into a byte of its own, which half the text size cuts
        // off: "ABC" gives AB and 0C, and only AB is summed. The digit is still checked, so a bad
        // one throws.
        return GetCRC16(std::span(bytes).first(_Text.size() / 2), 0);
    }
    // One byte per character, so the CRC covers as many bytes as the text has characters.
    return GetCRC16(BytesOf(Utf8ToAnsi(_Text)), 0);
}

std::uint16_t GetCRC8(const std::uint8_t* _Buffer, std::uint16_t _Length, std::uint16_t _Start) {
    // This must come before the narrowing below: a start of 0x1234 comes back whole here, while
    // with data only 0x34 takes part.
    if (_Length == 0) {
        return _Start;
    }
    auto crc = static_cast<std::uint8_t>(_Start);
    for (std::uint16_t i = 0; i < _Length; ++i) {
        crc ^= _Buffer[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80) ? static_cast<std::uint8_t>((crc << 1) ^ Crc8Polynomial)
                               : static_cast<std::uint8_t>(crc << 1);
        }
    }
    return crc;
}

std::uint16_t GetCRC8(std::span<const std::uint8_t> _Buffer, std::uint16_t _Start) {
    // A size of 65,536 would be cast to 0 and return _Start as if there were no data.
    if (_Buffer.size() > std::numeric_limits<std::uint16_t>::max()) {
        throw std::out_of_range("GetCRC8: input of " + std::to_string(_Buffer.size()) +
                                " bytes is longer than 65,535 bytes");
    }
    return GetCRC8(_Buffer.data(), static_cast<std::uint16_t>(_Buffer.size()), _Start);
}

std::uint16_t GetCRC8(std::string_view _Text) {
    return GetCRC8(BytesOf(_Text), 0);
}

std::vector<std::uint8_t> HexToBytes(std::string_view _Text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve((_Text.size() + 1) / 2);
    for (std::size_t pos = 0; pos < _Text.size(); pos += 2) {
        const std::uint8_t first = HexDigitValue(_Text, pos);
        // "1AF" becomes 0x1A and 0x0F.
        if (pos + 1 == _Text.size()) {
            bytes.push_back(first);
        } else {
            bytes.push_back(static_cast<std::uint8_t>(first * 16 + HexDigitValue(_Text, pos + 1)));
        }
    }
    return bytes;
}
