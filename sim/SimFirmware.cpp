/*
 * Assembles a firmware image from checksummed frames and accepts it once its size and checksum
 * have been announced. Frames may overlap or leave gaps, since each is copied to its own offset.
 * The order matters: a write withdraws an earlier size confirmation, and a checksum counts only
 * while the size is confirmed. After acceptance the image stays readable until the next valid
 * frame or size announcement clears it.
 */
#include "sim/SimFirmware.h"

#include "common/CRC.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

bool IsUpperHex(std::string_view _Text) {
    return std::all_of(_Text.begin(), _Text.end(),
                       [](char _Char) { return HEX_SYMBOLS.find(_Char) != std::string_view::npos; });
}

// The whole text must be one number that fits the type: "12x", an empty text, or 65536 for a
// 16-bit number give nothing.
template <class Number>
std::optional<Number> Parse(std::string_view _Text, int _Base) {
    Number value{};
    const auto [end, error] = std::from_chars(_Text.data(), _Text.data() + _Text.size(), value, _Base);
    if (_Text.empty() || error != std::errc() || end != _Text.data() + _Text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::uint32_t> HexNumber(std::string_view _Text, std::size_t _Digits) {
    if (_Text.size() != _Digits || !IsUpperHex(_Text)) {
        return std::nullopt;
    }
    return Parse<std::uint32_t>(_Text, 16);
}

} // namespace

bool TSimFirmware::Write(std::string_view _Value) {
    const auto first = _Value.find('|');
    // Without a first separator the search starts at npos and finds nothing, so the one test below
    // covers both separators.
    const auto second = _Value.find('|', first == std::string_view::npos ? first : first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    const std::optional<std::uint32_t> address = HexNumber(_Value.substr(0, first), 8);
    const std::string_view frame = _Value.substr(first + 1, second - first - 1);
    const std::optional<std::uint32_t> checksum = HexNumber(_Value.substr(second + 1), 4);
    // All checks come before the first change of state, so a refused frame leaves the upload as it
    // was.
    if (!address || !checksum || frame.empty() || frame.size() % 2 != 0 || !IsUpperHex(frame) ||
        GetCRC16(frame, citBytes) != *checksum || *address + frame.size() / 2 > MAX_IMAGE_SIZE) {
        return false;
    }
    // Sending the frame at offset 0 again drops everything written so far, not just its own bytes.
    if (*address == 0) {
        Restart();
    }
    RestartIfVerified();
    const std::vector<std::uint8_t> bytes = HexToBytes(frame);
    // With 16 bytes held, a 16-byte frame at offset 32 grows the image to 48 and leaves bytes 16
    // to 31 at 0xFF. A frame inside the image overwrites without changing the size.
    if (m_Image.size() < *address + bytes.size()) {
        m_Image.resize(*address + bytes.size(), 0xFF);
    }
    std::copy(bytes.begin(), bytes.end(), m_Image.begin() + *address);
    m_SizeConfirmed = false;
    return true;
}

bool TSimFirmware::AnnounceSize(std::string_view _Value) {
    RestartIfVerified();
    const std::optional<std::size_t> size = Parse<std::size_t>(_Value, 10);
    // A wrong size also withdraws an earlier confirmation.
    m_SizeConfirmed = size && *size == m_Image.size();
    return m_SizeConfirmed;
}

bool TSimFirmware::AnnounceCrc(std::string_view _Value) {
    const std::optional<std::uint16_t> crc = Parse<std::uint16_t>(_Value, 10);
    // A refused checksum changes nothing, so another can be announced without repeating the size.
    if (!m_SizeConfirmed || !crc || *crc != GetCRC16(m_Image, 0)) {
        return false;
    }
    m_Verified = true;
    return true;
}

void TSimFirmware::Restart() {
    m_Image.clear();
    m_SizeConfirmed = false;
    m_Verified = false;
}

void TSimFirmware::RestartIfVerified() {
    if (m_Verified) {
        Restart();
    }
}
