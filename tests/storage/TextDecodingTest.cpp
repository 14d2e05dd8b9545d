/*
 * Feeds byte strings to DecodeImportedText and compares the UTF-8 that comes out. One table holds
 * inputs that decode, the other inputs that are refused with a message naming the line. Without a
 * mark, text is taken as UTF-8 if it is valid and as Windows-1250 otherwise; a mark fixes the
 * encoding. Latin1ToUtf8 is checked apart from these, byte by byte.
 */
#include "storage/TextDecoding.h"

#include "support/EnglishTexts.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

// Bytes is a string_view because UTF-16 input holds zero bytes. Those cases must pass an explicit
// length, as a plain literal would end at its first zero.
struct TDecodingCase {
    const char* Name;
    std::string_view Bytes;
    std::string_view Text;
};

class ImportedTextDecoding : public testing::TestWithParam<TDecodingCase> {};

TEST_P(ImportedTextDecoding, GivesUtf8) {
    std::string text;
    TTextMessage error;
    EXPECT_TRUE(DecodeImportedText(GetParam().Bytes, text, error)) << English(error);
    EXPECT_EQ(text, GetParam().Text);
}

// In the surrogate case the units D83D and DE00 join as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600,
// which takes four UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(
    TextDecoding, ImportedTextDecoding,
    testing::Values(TDecodingCase{"Utf8WithoutMark", "K\xC3\xA9rd\xC5\x91", "K\xC3\xA9rd\xC5\x91"},
                    TDecodingCase{"Utf8MarkDropped", "\xEF\xBB\xBF\xC3\xA1", "\xC3\xA1"},
                    TDecodingCase{
                        "Windows1250WhenNotUtf8", "Gy\xF5z\xF5 K\xE9rd\xE9s \xFF\x8A\x9E\x80",
                        "Gy\xC5\x91z\xC5\x91 K\xC3\xA9rd\xC3\xA9s \xCB\x99\xC5\xA0\xC5\xBE\xE2\x82\xAC"},
                    TDecodingCase{"Windows1250LettersOfHungarian", "\xD5\xDB\xF5\xFB\xC1\xE1",
                                  "\xC5\x90\xC5\xB0\xC5\x91\xC5\xB1\xC3\x81\xC3\xA1"},
                    TDecodingCase{"Utf16LittleEndian", std::string_view("\xFF\xFE\x41\0\xE1\0\xAC\x20", 8),
                                  "A\xC3\xA1\xE2\x82\xAC"},
                    TDecodingCase{"Utf16BigEndian", std::string_view("\xFE\xFF\0A\x01\x51", 6), "A\xC5\x91"},
                    TDecodingCase{"Utf16SurrogatePair", std::string_view("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                                  "\xF0\x9F\x98\x80"},
                    TDecodingCase{"Empty", "", ""}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

struct TRefusedCase {
    const char* Name;
    std::string_view Bytes;
    const char* Line;
};

class RefusedTextDecoding : public testing::TestWithParam<TRefusedCase> {};

// A byte order mark promises its encoding: a text that breaks it is refused, never repaired.
TEST_P(RefusedTextDecoding, NamesTheLine) {
    // A refused text must leave the output as it was, so it starts with a value that would show a
    // change.
    std::string text = "kept";
    TTextMessage error;
    EXPECT_FALSE(DecodeImportedText(GetParam().Bytes, text, error));
    EXPECT_EQ(text, "kept");
    EXPECT_NE(English(error).find(GetParam().Line), std::string::npos) << English(error);
}

INSTANTIATE_TEST_SUITE_P(
    TextDecoding, RefusedTextDecoding,
    testing::Values(TRefusedCase{"Utf8MarkThenLatin1", "\xEF\xBB\xBF\x61\xE1z", "Line 1 is not valid UTF-8"},
                    TRefusedCase{"Utf8MarkThenBadByteOnLine3", "\xEF\xBB\xBFh\r\n\xC3\xA1\r\nx\xC3",
                                 "Line 3 "},
                    TRefusedCase{"Utf8LinesEndInCrOrLf", "\xEF\xBB\xBF\r\r\n\n\rok\xFF", "Line 5 "},
                    TRefusedCase{"Utf8Overlong", "\xEF\xBB\xBF\xC0\xAF", "Line 1 "},
                    TRefusedCase{"Utf16LoneSurrogate", std::string_view("\xFF\xFE\n\0\x3D\xD8\x41\0", 8),
                                 "Line 2 is not valid UTF-16"},
                    TRefusedCase{"Utf16OddLastByte", std::string_view("\xFF\xFE\x41\0\x42", 5), "Line 1 "}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(Latin1TextTest, EveryByteBecomesTheCharacterOfItsCode) {
    std::string bytes;
    for (int code = 0; code < 0x100; ++code) {
        bytes += static_cast<char>(code);
    }
    const std::string text = Latin1ToUtf8(bytes);
    // The lower 128 codes stay one byte and the upper 128 take two, 384 in all. Byte 0x80 becomes
    // U+0080 here, not the euro sign of Windows-1250.
    EXPECT_EQ(text.size(), 0x80 + 2 * 0x80);
    EXPECT_EQ(text.substr(0, 0x80), bytes.substr(0, 0x80));
    EXPECT_EQ(text.substr(0x80, 2), "\xC2\x80");
    EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xBF");
}

} // namespace
