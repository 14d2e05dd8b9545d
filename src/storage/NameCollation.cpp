#include "storage/NameCollation.h"

#include "common/Utf8.h"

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

} // namespace

// A byte that belongs to no well-formed UTF-8 sequence stands for the character of its code.
std::u32string NameCollationKey(std::string_view _Text) {
    std::u32string key;
    WalkUtf8(
        _Text, [&](std::string_view, char32_t _CodePoint) { key += BaseLetter(_CodePoint); },
        [&](std::uint8_t _Byte) { key += BaseLetter(_Byte); });
    return key;
}

bool NameLess(std::string_view _Left, std::string_view _Right) {
    const int order = NameCollationKey(_Left).compare(NameCollationKey(_Right));
    return order != 0 ? order < 0 : _Left < _Right;
}
