#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// How the text given to GetCRC16 is to be read.
enum TCrcInputType {
    citBinary, // upper-case hexadecimal digits, two to a byte
    citBytes,  // characters, one byte each in their single-byte form
};

inline constexpr std::string_view HEX_SYMBOLS = "0123456789ABCDEF";

// CRC-16, polynomial 0x1021, MSB first, no reflection and no final XOR (CRC-16/XMODEM when _Start is 0).
// A _Length of 0 or less leaves _Start as it is.
std::uint16_t GetCRC16(const std::uint8_t* _Buffer, std::int32_t _Length, std::uint16_t _Start);
std::uint16_t GetCRC16(std::span<const std::uint8_t> _Buffer, std::uint16_t _Start);
// CRC-16 from 0 over the bytes the text stands for. In citBinary form an odd last digit is left out.
std::uint16_t GetCRC16(std::string_view _Text, TCrcInputType _InputType);

// CRC-8, polynomial 0xD5, MSB first, no reflection and no final XOR (CRC-8/DVB-S2 when _Start is 0),
// starting from the low byte of _Start. An empty buffer returns the whole of _Start.
std::uint16_t GetCRC8(const std::uint8_t* _Buffer, std::uint16_t _Length, std::uint16_t _Start);
std::uint16_t GetCRC8(std::span<const std::uint8_t> _Buffer, std::uint16_t _Start);
// CRC-8 from 0 over the UTF-8 bytes of the text. Throws std::out_of_range for more than 65,535 bytes.
std::uint16_t GetCRC8(std::string_view _Text);

// Upper-case hexadecimal digits to bytes, the first digit of each pair being the high half. An odd last
// digit becomes a byte of its own with its value in the low half. Throws std::out_of_range on any other
// character, lower-case digits included.
std::vector<std::uint8_t> HexToBytes(std::string_view _Text);
