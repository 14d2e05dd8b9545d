#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the UTF-8 form of a code point (U+0000..U+10FFFF).
void AppendUtf8(std::string& _Text, char32_t _CodePoint);

// The length of the well-formed UTF-8 sequence (ASCII included) that starts at _Pos, with its code point
// in _CodePoint; 0 when the byte there starts none. Overlong forms, surrogates and code points above
// U+10FFFF are not well-formed.
std::size_t Utf8SequenceAt(std::string_view _Text, std::size_t _Pos, char32_t& _CodePoint);

bool IsValidUtf8(std::string_view _Text);

// Walks the text one character at a time: _Character gets each well-formed sequence with its code point,
// _Invalid each byte that belongs to none.
template <class TCharacter, class TInvalid>
void WalkUtf8(std::string_view _Text, TCharacter _Character, TInvalid _Invalid) {
    std::size_t pos = 0;
    while (pos < _Text.size()) {
        char32_t codePoint = 0;
        const std::size_t length = Utf8SequenceAt(_Text, pos, codePoint);
        if (length == 0) {
            _Invalid(static_cast<std::uint8_t>(_Text[pos]));
            ++pos;
            continue;
        }
        _Character(_Text.substr(pos, length), codePoint);
        pos += length;
    }
}
