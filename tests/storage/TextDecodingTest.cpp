#include "storage/TextDecoding.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

struct TDecodingCase {
    const char* Name;
    std::string_view Bytes;
    std::string_view Text;
};

class ImportedTextDecoding : public testing::TestWithParam<TDecodingCase> {};

TEST_P(ImportedTextDecoding, GivesUtf8) {
    EXPECT_EQ(DecodeImportedText(GetParam().Bytes), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    TextDecoding, ImportedTextDecoding,
    testing::Values(
        TDecodingCase{"Utf8WithoutMark", "K\xC3\xA9rd\xC5\x91", "K\xC3\xA9rd\xC5\x91"},
        TDecodingCase{"Utf8MarkDropped", "\xEF\xBB\xBF\xC3\xA1", "\xC3\xA1"},
        TDecodingCase{"Utf8MarkKeepsMalformedAsReplacement", "\xEF\xBB\xBF\x61\xE1z", "a\xEF\xBF\xBDz"},
        TDecodingCase{"SingleByteWhenNotUtf8", "K\xE9rd\xE9s \xFF", "K\xC3\xA9rd\xC3\xA9s \xC3\xBF"},
        TDecodingCase{"Utf16LittleEndian", std::string_view("\xFF\xFE\x41\0\xE1\0\xAC\x20", 8),
                      "A\xC3\xA1\xE2\x82\xAC"},
        TDecodingCase{"Utf16BigEndian", std::string_view("\xFE\xFF\0A\x01\x51", 6), "A\xC5\x91"},
        TDecodingCase{"Utf16SurrogatePair", std::string_view("\xFF\xFE\x3D\xD8\x00\xDE", 6),
                      "\xF0\x9F\x98\x80"},
        TDecodingCase{"Utf16LoneSurrogate", std::string_view("\xFF\xFE\x3D\xD8\x41\0", 6),
                      "\xEF\xBF\xBD\x41"},
        TDecodingCase{"Utf16OddLastByte", std::string_view("\xFF\xFE\x41\0\x42", 5), "A\xEF\xBF\xBD"},
        TDecodingCase{"Empty", "", ""}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(Latin1TextTest, EveryByteBecomesTheCharacterOfItsCode) {
    std::string bytes;
    for (int code = 0; code < 0x100; ++code) {
        bytes += static_cast<char>(code);
    }
    const std::string text = Latin1ToUtf8(bytes);
    EXPECT_EQ(text.size(), 0x80 + 2 * 0x80);
    EXPECT_EQ(text.substr(0, 0x80), bytes.substr(0, 0x80));
    EXPECT_EQ(text.substr(0x80, 2), "\xC2\x80");
    EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xBF");
}

} // namespace
