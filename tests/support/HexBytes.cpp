/*
 * Converts between hexadecimal text and bytes for the tests. BytesFromHex drops blanks first and
 * then takes the digits in pairs; HexFromBytes writes upper case without blanks.
 */
#include "support/HexBytes.h"

#include <stdexcept>

namespace {

int Nibble(char _Digit) {
    if (_Digit >= '0' && _Digit <= '9') {
        return _Digit - '0';
    }
    if (_Digit >= 'A' && _Digit <= 'F') {
        return _Digit - 'A' + 10;
    }
    if (_Digit >= 'a' && _Digit <= 'f') {
        return _Digit - 'a' + 10;
    }
    throw std::invalid_argument("not a hexadecimal digit");
}

} // namespace

std::vector<std::uint8_t> BytesFromHex(std::string_view _Hex) {
    std::string digits;
    for (const char c : _Hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    std::vector<std::uint8_t> bytes;
    // Blanks do not separate bytes: "A B1 2" gives AB and 12.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(Nibble(digits[i]) * 16 + Nibble(digits[i + 1])));
    }
    return bytes;
}

std::string HexFromBytes(const std::uint8_t* _Bytes, std::size_t _Size) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < _Size; ++i) {
        // The high half comes first: 0x5A gives 5, then A.
        hex += Digits[_Bytes[i] >> 4];
        hex += Digits[_Bytes[i] & 0x0F];
    }
    return hex;
}
