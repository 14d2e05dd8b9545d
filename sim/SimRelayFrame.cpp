/*
 * Builds outgoing relay frames and computes the check digits, which the frame reader also uses to
 * test incoming frames.
 */
#include "sim/SimRelayFrame.h"

#include "common/CRC.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>

namespace {

constexpr std::size_t CRC_PIECE = std::numeric_limits<std::uint16_t>::max();

} // namespace

std::string SimRelayCheck(std::string_view _Text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(_Text.data()),
                                              _Text.size());
    // GetCRC8 takes at most 65,535 bytes at a time; a long text goes in pieces, each continuing the last.
    std::uint16_t crc = 0;
    for (std::size_t at = 0; at < bytes.size(); at += CRC_PIECE) {
        crc = GetCRC8(bytes.subspan(at, std::min(CRC_PIECE, bytes.size() - at)), crc);
    }
    const std::string_view digits = "0123456789ABCDEF";
    // High digit first, with a leading zero kept: a crc of 0x0A gives "0A".
    return {digits[(crc >> 4) & 0x0F], digits[crc & 0x0F]};
}

std::string EncodeSimRelayFrame(std::string_view _Text) {
    std::string text(_Text);
    // The marks must go before the check is computed; a check over the unfiltered text would not
    // match the text that the receiver sees.
    std::erase_if(text, [](char _Byte) { return _Byte == SIM_RELAY_START || _Byte == SIM_RELAY_END; });
    return SIM_RELAY_START + text + SimRelayCheck(text) + SIM_RELAY_END;
}
