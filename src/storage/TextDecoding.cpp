#include "storage/TextDecoding.h"

#include "common/AnsiText.h"
#include "common/Utf8.h"
#include "storage/TextFile.h"

#include <cstdint>

namespace {

constexpr char32_t ReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t _Unit) {
    return _Unit >= 0xD800 && _Unit <= 0xDBFF;
}

bool IsLowSurrogate(char32_t _Unit) {
    return _Unit >= 0xDC00 && _Unit <= 0xDFFF;
}

std::string Utf16ToUtf8(std::string_view _Bytes, bool _BigEndian) {
    const auto unitAt = [&](std::size_t _Index) -> char32_t {
        const auto first = static_cast<std::uint8_t>(_Bytes[2 * _Index]);
        const auto second = static_cast<std::uint8_t>(_Bytes[2 * _Index + 1]);
        return _BigEndian ? (first << 8) | second : (second << 8) | first;
    };
    const std::size_t units = _Bytes.size() / 2;
    std::string text;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(unitAt(i + 1))) {
            AppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(++i) - 0xDC00));
        } else {
            AppendUtf8(text, IsHighSurrogate(unit) || IsLowSurrogate(unit) ? ReplacementCharacter : unit);
        }
    }
    if (_Bytes.size() % 2 != 0) {
        AppendUtf8(text, ReplacementCharacter);
    }
    return text;
}

} // namespace

std::string Latin1ToUtf8(std::string_view _Bytes) {
    std::string text;
    text.reserve(_Bytes.size());
    for (const char byte : _Bytes) {
        AppendUtf8(text, static_cast<std::uint8_t>(byte));
    }
    return text;
}

std::string DecodeImportedText(std::string_view _Bytes) {
    if (_Bytes.starts_with(Utf8Bom)) {
        return ValidUtf8(_Bytes.substr(Utf8Bom.size()));
    }
    if (_Bytes.starts_with("\xFF\xFE")) {
        return Utf16ToUtf8(_Bytes.substr(2), false);
    }
    if (_Bytes.starts_with("\xFE\xFF")) {
        return Utf16ToUtf8(_Bytes.substr(2), true);
    }
    const std::string checked = ValidUtf8(_Bytes);
    return checked == _Bytes ? checked : Latin1ToUtf8(_Bytes);
}
