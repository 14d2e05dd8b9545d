#include "common/AnsiText.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr char ReplacementChar = '?';

bool IsContinuation(std::uint8_t _Byte) {
    return (_Byte & 0xC0) == 0x80;
}

// The length of the sequence a lead byte starts and the range its second byte must fall in, which
// rules out overlong forms, surrogates and code points above U+10FFFF. Length 0 marks an invalid lead.
struct TSequenceShape {
    std::size_t Length;
    std::uint8_t SecondMin;
    std::uint8_t SecondMax;
};

TSequenceShape ShapeOf(std::uint8_t _Lead) {
    if (_Lead >= 0xC2 && _Lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (_Lead >= 0xE0 && _Lead <= 0xEF) {
        return {3, _Lead == 0xE0 ? std::uint8_t{0xA0} : std::uint8_t{0x80},
                _Lead == 0xED ? std::uint8_t{0x9F} : std::uint8_t{0xBF}};
    }
    if (_Lead >= 0xF0 && _Lead <= 0xF4) {
        return {4, _Lead == 0xF0 ? std::uint8_t{0x90} : std::uint8_t{0x80},
                _Lead == 0xF4 ? std::uint8_t{0x8F} : std::uint8_t{0xBF}};
    }
    return {0, 0, 0};
}

// Decodes the multi-byte sequence at _Pos. Returns its length, or 0 when it is malformed.
std::size_t DecodeSequence(std::string_view _Text, std::size_t _Pos, char32_t& _CodePoint) {
    const auto lead = static_cast<std::uint8_t>(_Text[_Pos]);
    const TSequenceShape shape = ShapeOf(lead);
    if (shape.Length == 0 || _Text.size() - _Pos < shape.Length) {
        return 0;
    }
    const auto second = static_cast<std::uint8_t>(_Text[_Pos + 1]);
    if (second < shape.SecondMin || second > shape.SecondMax) {
        return 0;
    }
    _CodePoint = lead & (0x7F >> shape.Length);
    for (std::size_t i = 1; i < shape.Length; ++i) {
        const auto byte = static_cast<std::uint8_t>(_Text[_Pos + i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        _CodePoint = (_CodePoint << 6) | (byte & 0x3F);
    }
    return shape.Length;
}

// Walks the text one character at a time: _Character gets each well-formed sequence (ASCII included)
// with its code point, _Invalid each byte that belongs to none.
template <class TCharacter, class TInvalid>
void WalkUtf8(std::string_view _Text, TCharacter _Character, TInvalid _Invalid) {
    std::size_t pos = 0;
    while (pos < _Text.size()) {
        char32_t codePoint = static_cast<std::uint8_t>(_Text[pos]);
        const std::size_t length = codePoint < 0x80 ? 1 : DecodeSequence(_Text, pos, codePoint);
        if (length == 0) {
            _Invalid();
            ++pos;
            continue;
        }
        _Character(_Text.substr(pos, length), codePoint);
        pos += length;
    }
}

} // namespace

std::string Utf8ToAnsi(std::string_view _Text) {
    std::string result;
    result.reserve(_Text.size());
    WalkUtf8(
        _Text,
        [&](std::string_view, char32_t _CodePoint) {
            result += _CodePoint <= 0xFF ? static_cast<char>(_CodePoint) : ReplacementChar;
        },
        [&] { result += ReplacementChar; });
    return result;
}

std::string ValidUtf8(std::string_view _Text) {
    std::string result;
    result.reserve(_Text.size());
    WalkUtf8(
        _Text, [&](std::string_view _Bytes, char32_t) { result.append(_Bytes); },
        [&] { result += "\xEF\xBF\xBD"; });
    return result;
}
