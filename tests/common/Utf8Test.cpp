/*
 * Checks the UTF-8 helpers in both directions: AppendUtf8 writes a code point, Utf8SequenceAt
 * reads it back, IsValidUtf8 judges a whole text and WalkUtf8 splits one into characters and stray
 * bytes. A table covers the edges of each sequence length, and a loop then covers the whole code
 * point range. A length of 0 from Utf8SequenceAt means that no well-formed sequence starts there.
 */
#include "common/Utf8.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

struct TEncodingCase {
    const char* Name;
    char32_t CodePoint;
    std::string_view Bytes;
};

class Utf8Encoding : public testing::TestWithParam<TEncodingCase> {};

TEST_P(Utf8Encoding, GivesTheShortestFormAndReadsItBack) {
    // The leading x shows that appending keeps what the text already holds, and that reading works
    // at an offset other than 0.
    std::string text = "x";
    AppendUtf8(text, GetParam().CodePoint);
    EXPECT_EQ(text.substr(1), GetParam().Bytes);
    char32_t decoded = 0;
    EXPECT_EQ(Utf8SequenceAt(text, 1, decoded), GetParam().Bytes.size());
    EXPECT_EQ(decoded, GetParam().CodePoint);
}

// The cases sit on both sides of each change of length. Example: 0xE1 is 00011 100001 in bits,
// giving C0+03 = C3 and 80+21 = A1. Nul needs an explicit length, since a string_view made from
// the bare literal would end before the zero byte.
INSTANTIATE_TEST_SUITE_P(Utf8, Utf8Encoding,
                         testing::Values(TEncodingCase{"Nul", 0x00, std::string_view("\0", 1)},
                                         TEncodingCase{"LastOneByte", 0x7F, "\x7F"},
                                         TEncodingCase{"FirstTwoBytes", 0x80, "\xC2\x80"},
                                         TEncodingCase{"Latin1Letter", 0xE1, "\xC3\xA1"},
                                         TEncodingCase{"LastTwoBytes", 0x7FF, "\xDF\xBF"},
                                         TEncodingCase{"FirstThreeBytes", 0x800, "\xE0\xA0\x80"},
                                         TEncodingCase{"EuroSign", 0x20AC, "\xE2\x82\xAC"},
                                         TEncodingCase{"BelowTheSurrogates", 0xD7FF, "\xED\x9F\xBF"},
                                         TEncodingCase{"ReplacementCharacter", 0xFFFD, "\xEF\xBF\xBD"},
                                         TEncodingCase{"LastThreeBytes", 0xFFFF, "\xEF\xBF\xBF"},
                                         TEncodingCase{"FirstFourBytes", 0x10000, "\xF0\x90\x80\x80"},
                                         TEncodingCase{"LastCodePoint", 0x10FFFF, "\xF4\x8F\xBF\xBF"}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(Utf8Test, EveryCodePointOutsideTheSurrogatesReadsBackAsItself) {
    char32_t wrong = 0;
    int mismatches = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        std::string text;
        AppendUtf8(text, codePoint);
        char32_t decoded = 0;
        const std::size_t length = Utf8SequenceAt(text, 0, decoded);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        // For a surrogate only the refusal counts, whatever AppendUtf8 wrote; for the others both
        // the length and the value must match.
        const bool right = surrogate ? length == 0 : length == text.size() && decoded == codePoint;
        // The increment counts each mismatch, while the comparison with 0 keeps just the first
        // code point for the report.
        if (!right && mismatches++ == 0) {
            wrong = codePoint;
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at U+" << std::hex << static_cast<std::uint32_t>(wrong);
}

// Decoded without checks, C0 AF would give 2F, ED B0 80 would give DC00 and F4 90 80 80 would give
// 110000, so the refusals rest on the form and range of a sequence, not on its bit pattern alone.
TEST(Utf8Test, ValidityNeedsEveryByteInAWellFormedSequence) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("K\xC3\xA9rd\xC3\xA9s \xC5\x91 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(IsValidUtf8("ok\xC3"));           // cut short
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));         // overlong '/'
    EXPECT_FALSE(IsValidUtf8("\xED\xB0\x80"));     // a surrogate
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80")); // above U+10FFFF
    EXPECT_FALSE(IsValidUtf8("\x80 stray"));       // a continuation byte first
    EXPECT_FALSE(IsValidUtf8("\xE2\x82z"));        // a letter where a continuation belongs
}

TEST(Utf8Test, WalkHandsEachCharacterOrStrayByteOverInOrder) {
    std::u32string characters;
    std::string bytes;
    // Three characters go to the first callback; FF and the cut-off C3 at the end go to the
    // second. Both append to the same strings, which makes the order of the calls visible and
    // shows that no byte is lost.
    WalkUtf8(
        "a\xC3\xA1\xFF\xE2\x82\xAC\xC3",
        [&](std::string_view _Bytes, char32_t _CodePoint) {
            characters += _CodePoint;
            bytes.append(_Bytes);
        },
        [&](std::uint8_t _Byte) {
            characters += U'?';
            bytes += static_cast<char>(_Byte);
        });
    EXPECT_EQ(characters, U"a\u00E1?\u20AC?");
    EXPECT_EQ(bytes, "a\xC3\xA1\xFF\xE2\x82\xAC\xC3");
}

} // namespace
