/*
 * Encodes code points as UTF-8 and decodes or checks UTF-8 strictly. ShapeOf derives the sequence
 * length and the allowed second byte from the lead byte; Utf8SequenceAt applies that shape, checks
 * the remaining bytes and assembles the code point. IsValidUtf8 steps through a text by the
 * lengths it returns and stops at the first 0.
 */
#include "common/Utf8.h"

namespace {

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
    if (_Lead < 0x80) {
        return {1, 0, 0};
    }
    // Leads 0xC0 and 0xC1 are left out because they could only encode values below 0x80, which
    // take one byte.
    if (_Lead >= 0xC2 && _Lead <= 0xDF) {
        return {2, 0x80, 0xBF};
    }
    if (_Lead >= 0xE0 && _Lead <= 0xEF) {
        // After 0xE0 a second byte below 0xA0 would encode a value under U+0800 (overlong); after
        // 0xED one above 0x9F would give a surrogate, from U+D800 on.
        return {3, _Lead == 0xE0 ? std::uint8_t{0xA0} : std::uint8_t{0x80},
                _Lead == 0xED ? std::uint8_t{0x9F} : std::uint8_t{0xBF}};
    }
    if (_Lead >= 0xF0 && _Lead <= 0xF4) {
        // After 0xF0 a second byte below 0x90 would be overlong (under U+10000); after 0xF4 one
        // above 0x8F would pass U+10FFFF.
        return {4, _Lead == 0xF0 ? std::uint8_t{0x90} : std::uint8_t{0x80},
                _Lead == 0xF4 ? std::uint8_t{0x8F} : std::uint8_t{0xBF}};
    }
    return {0, 0, 0};
}

} // namespace

void AppendUtf8(std::string& _Text, char32_t _CodePoint) {
    if (_CodePoint < 0x80) {
        _Text += static_cast<char>(_CodePoint);
    } else if (_CodePoint < 0x800) {
        // The lead carries the high bits, the next byte the low six: U+00E9 gives 0xC0 | 3 = 0xC3
        // and 0x80 | 0x29 = 0xA9.
        _Text += static_cast<char>(0xC0 | (_CodePoint >> 6));
        _Text += static_cast<char>(0x80 | (_CodePoint & 0x3F));
    } else if (_CodePoint < 0x10000) {
        _Text += static_cast<char>(0xE0 | (_CodePoint >> 12));
        _Text += static_cast<char>(0x80 | ((_CodePoint >> 6) & 0x3F));
        _Text += static_cast<char>(0x80 | (_CodePoint & 0x3F));
    } else {
        _Text += static_cast<char>(0xF0 | (_CodePoint >> 18));
        _Text += static_cast<char>(0x80 | ((_CodePoint >> 12) & 0x3F));
        _Text += static_cast<char>(0x80 | ((_CodePoint >> 6) & 0x3F));
        _Text += static_cast<char>(0x80 | (_CodePoint & 0x3F));
    }
}

std::size_t Utf8SequenceAt(std::string_view _Text, std::size_t _Pos, char32_t& _CodePoint) {
    // _Pos must be less than the size of the text; it is not checked here.
    const auto lead = static_cast<std::uint8_t>(_Text[_Pos]);
    const TSequenceShape shape = ShapeOf(lead);
    if (shape.Length == 1) {
        _CodePoint = lead;
        return 1;
    }
    if (shape.Length == 0 || _Text.size() - _Pos < shape.Length) {
        return 0;
    }
    const auto second = static_cast<std::uint8_t>(_Text[_Pos + 1]);
    if (second < shape.SecondMin || second > shape.SecondMax) {
        return 0;
    }
    // The shift leaves only the payload bits of the lead. For E2 82 AC the length is 3 and the
    // mask 0x0F, so the value goes 0x2, 0x82, 0x20AC.
    char32_t codePoint = lead & (0x7F >> shape.Length);
    for (std::size_t i = 1; i < shape.Length; ++i) {
        const auto byte = static_cast<std::uint8_t>(_Text[_Pos + i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    // Written only on success; on a return of 0 the caller's value is unchanged.
    _CodePoint = codePoint;
    return shape.Length;
}

bool IsValidUtf8(std::string_view _Text) {
    char32_t codePoint = 0;
    for (std::size_t pos = 0; pos < _Text.size();) {
        const std::size_t length = Utf8SequenceAt(_Text, pos, codePoint);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}
