#include "storage/NameCollation.h"

#include <cstdint>
#include <string>

namespace {

// The base letter, in lower case, of U+00C0..U+00FF; '*' keeps the character (the two signs).
constexpr std::string_view Latin1Letters = "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo*ouuuuyty";
// The base letter, in lower case, of U+0100..U+017F.
constexpr std::string_view LatinExtendedLetters =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkkllllllllllnnnnnnnnnoooooooorrrrrrssssssss"
    "ttttttuuuuuuuuuuuuwwyyyzzzzzzs";

static_assert(Latin1Letters.size() == 0x40);
static_assert(LatinExtendedLetters.size() == 0x80);

char32_t BaseLetter(char32_t _CodePoint) {
    if (_CodePoint >= 'A' && _CodePoint <= 'Z') {
        return _CodePoint - 'A' + 'a';
    }
    if (_CodePoint >= 0xC0 && _CodePoint <= 0xFF && Latin1Letters[_CodePoint - 0xC0] != '*') {
        return static_cast<char32_t>(Latin1Letters[_CodePoint - 0xC0]);
    }
    if (_CodePoint >= 0x100 && _CodePoint <= 0x17F) {
        return static_cast<char32_t>(LatinExtendedLetters[_CodePoint - 0x100]);
    }
    return _CodePoint;
}

// Decodes one well-formed UTF-8 sequence; any other byte stands for itself.
char32_t NextCodePoint(std::string_view _Text, std::size_t& _Position) {
    const auto lead = static_cast<std::uint8_t>(_Text[_Position++]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || _Position + length - 1 > _Text.size()) {
        return lead;
    }
    char32_t codePoint = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<std::uint8_t>(_Text[_Position + i - 1]);
        if ((next & 0xC0) != 0x80) {
            return lead;
        }
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    _Position += length - 1;
    return codePoint;
}

std::u32string CollationKey(std::string_view _Text) {
    std::u32string key;
    for (std::size_t position = 0; position < _Text.size();) {
        key += BaseLetter(NextCodePoint(_Text, position));
    }
    return key;
}

} // namespace

bool NameLess(std::string_view _Left, std::string_view _Right) {
    const int order = CollationKey(_Left).compare(CollationKey(_Right));
    return order != 0 ? order < 0 : _Left < _Right;
}
