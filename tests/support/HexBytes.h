#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Bytes from upper- or lower-case hexadecimal digits; blanks are ignored.
std::vector<std::uint8_t> BytesFromHex(std::string_view _Hex);
std::string HexFromBytes(const std::uint8_t* _Bytes, std::size_t _Size);
