/*
 * Wraps a text in the relay's frame marks and adds its checksum as two digits, high half first:
 * 0x5A becomes "5A".
 */
#include "transport/RelayFrame.h"

#include "common/CRC.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// GetCRC8 takes a 16-bit length, so a text of 70000 bytes is summed as 65535 and 4465, each piece
// continuing from the previous crc.
std::uint8_t CheckOf(std::string_view _Text) {
    constexpr std::size_t Piece = std::numeric_limits<std::uint16_t>::max();
    std::uint16_t crc = 0;
    for (std::size_t offset = 0; offset < _Text.size(); offset += Piece) {
        const std::size_t length = std::min(Piece, _Text.size() - offset);
        crc = GetCRC8(reinterpret_cast<const std::uint8_t*>(_Text.data() + offset),
                      static_cast<std::uint16_t>(length), crc);
    }
    return static_cast<std::uint8_t>(crc);
}

} // namespace

std::string BuildRelayFrame(std::string_view _Text) {
    const std::uint8_t check = CheckOf(_Text);
    std::string frame;
    frame.reserve(_Text.size() + RelayFrameCheckSize + 2);
    frame += RelayFrameStart;
    frame += _Text;
    frame += HEX_SYMBOLS[check >> 4];
    frame += HEX_SYMBOLS[check & 0x0F];
    frame += RelayFrameEnd;
    return frame;
}
