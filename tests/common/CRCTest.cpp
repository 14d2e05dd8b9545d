/*
 * Checks the CRC functions against fixed values, along with the two text conversions, HexToBytes
 * and Utf8ToAnsi. The CRC16 and CRC8 overloads taking a pointer, a span or text must agree on the
 * same bytes, and a result can be passed on as the start value for the next piece. Table-driven
 * tests take their cases from the suites instantiated below them, where each case's Name becomes
 * part of the test name.
 */
#include "common/CRC.h"

#include "common/AnsiText.h"

#include <cstdint>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The span only views the text, so the text must outlive it.
std::span<const std::uint8_t> BytesOf(std::string_view _Text) {
    return {reinterpret_cast<const std::uint8_t*>(_Text.data()), _Text.size()};
}

// Crc8 is 16 bits wide like the start value and result of GetCRC8, although the checksum itself
// fits in the low byte.
struct TCrcCase {
    const char* Name;
    std::string_view Text;
    std::uint16_t Crc16;
    std::uint16_t Crc8;
};

class CRCKnownValues : public testing::TestWithParam<TCrcCase> {};

TEST_P(CRCKnownValues, MatchXmodemAndDvbS2) {
    const TCrcCase& c = GetParam();
    const auto bytes = BytesOf(c.Text);
    EXPECT_EQ(GetCRC16(bytes.data(), static_cast<std::int32_t>(bytes.size()), 0), c.Crc16);
    EXPECT_EQ(GetCRC16(bytes, 0), c.Crc16);
    // The empty case compares CRC16 only; CRC8 over an empty buffer has its own test below.
    if (!bytes.empty()) {
        EXPECT_EQ(GetCRC8(bytes.data(), static_cast<std::uint16_t>(bytes.size()), 0), c.Crc8);
        EXPECT_EQ(GetCRC8(c.Text), c.Crc8);
    }
}

// Googletest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(CRC, CRCKnownValues,
                         testing::Values(TCrcCase{"CheckString", "123456789", 0x31C3, 0xBC},
                                         TCrcCase{"Abc", "abc", 0x9DD6, 0x5A},
                                         TCrcCase{"Empty", "", 0x0000, 0x00}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

// A zero or negative length covers nothing, so the start value comes back unchanged and the null
// pointer is not read.
TEST(CRC16Test, NothingToCoverReturnsTheStartValue) {
    const std::uint8_t byte = 0x31;
    EXPECT_EQ(GetCRC16(&byte, 0, 0x1234), 0x1234);
    EXPECT_EQ(GetCRC16(&byte, -5, 0x1234), 0x1234);
    EXPECT_EQ(GetCRC16(nullptr, 0, 0xFFFF), 0xFFFF);
}

TEST(CRC16Test, ContinuesFromAnEarlierResult) {
    const auto head = BytesOf("1234");
    const auto tail = BytesOf("56789");
    // The inner result for "1234" is the start value for "56789", which gives the same 0x31C3 as
    // "123456789" in one go.
    EXPECT_EQ(GetCRC16(tail, GetCRC16(head, 0)), 0x31C3);
}

TEST(CRC16Test, BinaryTextCoversTheBytesItSpells) {
    // With citBinary each pair of hex digits is one byte: 31 to 39 are the ASCII codes of
    // "123456789". HexToBytes differs on an odd last digit, which it keeps as a byte of its own.
    EXPECT_EQ(GetCRC16("313233343536373839", citBinary), 0x31C3);
    // The half byte of an odd last digit is not covered.
    EXPECT_EQ(GetCRC16("3132333435363738393", citBinary), 0x31C3);
    EXPECT_EQ(GetCRC16("3", citBinary), 0x0000);
    EXPECT_THROW(GetCRC16("31a2", citBinary), std::out_of_range);
}

TEST(CRC16Test, ByteTextCoversOneBytePerCharacter) {
    // With citBytes the same digits are plain characters, so 18 bytes are covered instead of 9 and
    // the result differs.
    EXPECT_EQ(GetCRC16("313233343536373839", citBytes), 0xB96A);
    EXPECT_EQ(GetCRC16("123456789", citBytes), 0x31C3);
    const std::uint8_t eAcute = 0xE9;
    // The two UTF-8 bytes of é count as the single byte 0xE9, while ő has no one-byte form here
    // and counts as a question mark.
    EXPECT_EQ(GetCRC16("\xC3\xA9", citBytes), GetCRC16(&eAcute, 1, 0));
    EXPECT_EQ(GetCRC16("\xC5\x91", citBytes), GetCRC16("?", citBytes));
}

// The high byte survives only because nothing is covered; the next test shows that it is ignored
// once there are bytes.
TEST(CRC8Test, EmptyBufferReturnsTheWholeStartValue) {
    EXPECT_EQ(GetCRC8(nullptr, 0, 0x1234), 0x1234);
    EXPECT_EQ(GetCRC8(std::span<const std::uint8_t>{}, 0xABCD), 0xABCD);
}

TEST(CRC8Test, StartsFromTheLowByteOfTheStartValue) {
    const auto bytes = BytesOf("abc");
    EXPECT_EQ(GetCRC8(bytes, 0x1200), 0x5A);
    EXPECT_EQ(GetCRC8(bytes, 0x12BC), GetCRC8(bytes, 0x00BC));
    EXPECT_EQ(GetCRC8(BytesOf("456789"), GetCRC8(BytesOf("123"), 0)), 0xBC);
}

// 65535 is the largest length a std::uint16_t holds; 65536 would wrap to 0, so longer text must
// throw.
TEST(CRC8Test, TextLimitIs65535Bytes) {
    EXPECT_NO_THROW(GetCRC8(std::string(65535, 'x')));
    EXPECT_THROW(GetCRC8(std::string(65536, 'x')), std::out_of_range);
}

struct THexCase {
    const char* Name;
    std::string_view Text;
    std::vector<std::uint8_t> Bytes;
};

class HexToBytesValid : public testing::TestWithParam<THexCase> {};

TEST_P(HexToBytesValid, PairsDigitsHighHalfFirst) {
    EXPECT_EQ(HexToBytes(GetParam().Text), GetParam().Bytes);
}

// Pairs are formed from the left, so "0A1" gives 0A and 01, not 00 and A1.
INSTANTIATE_TEST_SUITE_P(CRC, HexToBytesValid,
                         testing::Values(THexCase{"OddLastDigitIsALowHalf", "31323", {0x31, 0x32, 0x03}},
                                         THexCase{"LeadingZeroKept", "0A1", {0x0A, 0x01}},
                                         THexCase{"Empty", "", {}},
                                         THexCase{"HighAndZeroBytes", "FF00C7", {0xFF, 0x00, 0xC7}},
                                         THexCase{"SingleDigit", "F", {0x0F}}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

struct TBadHexCase {
    const char* Name;
    std::string_view Text;
    std::string_view Character;
    std::string_view Position;
};

class HexToBytesInvalid : public testing::TestWithParam<TBadHexCase> {};

TEST_P(HexToBytesInvalid, ThrowsNamingTheCharacterAndItsPosition) {
    const TBadHexCase& c = GetParam();
    try {
        HexToBytes(c.Text);
        // Reached only if HexToBytes returns; an exception of another type escapes the catch and
        // also fails the test.
        FAIL() << "no exception for " << c.Text;
    } catch (const std::out_of_range& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr(std::string(c.Character)));
        EXPECT_THAT(error.what(), testing::HasSubstr("position " + std::string(c.Position)));
    }
}

// Positions count characters from 1, so the blank in "0102 3" is at 5. A byte outside ASCII is
// named by its hex value instead of being quoted.
INSTANTIATE_TEST_SUITE_P(CRC, HexToBytesInvalid,
                         testing::Values(TBadHexCase{"LowerCaseDigit", "0a", "'a'", "2"},
                                         TBadHexCase{"LetterBeyondF", "G0", "'G'", "1"},
                                         TBadHexCase{"Blank", "0102 3", "' '", "5"},
                                         TBadHexCase{"Punctuation", "01-", "'-'", "3"},
                                         TBadHexCase{"NonAsciiByte", "\xC3\x81", "0xC3", "1"}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

struct TAnsiCase {
    const char* Name;
    std::string_view Utf8;
    std::string_view Ansi;
};

class AnsiTextConversion : public testing::TestWithParam<TAnsiCase> {};

TEST_P(AnsiTextConversion, GivesOneBytePerCharacter) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().Utf8), GetParam().Ansi);
}

// A valid character above U+00FF gives one question mark, while malformed input gives one for each
// byte, so a surrogate's three bytes give three. "NulKept" passes its length because a view built
// from the bare literal would end at the NUL. A hex escape takes in every hex digit that follows,
// so a letter from a to f right after one would change the byte; z and y do not.
INSTANTIATE_TEST_SUITE_P(
    Ansi, AnsiTextConversion,
    testing::Values(TAnsiCase{"PlainAscii", "plain ASCII 123", "plain ASCII 123"}, TAnsiCase{"Empty", "", ""},
                    TAnsiCase{"NulKept", std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
                    TAnsiCase{"Latin1Letter", "\xC3\xA1", "\xE1"},             // á
                    TAnsiCase{"Latin1Bounds", "\xC2\x80\xC3\xBF", "\x80\xFF"}, // U+0080 and ÿ
                    TAnsiCase{"BeyondLatin1", "\xC5\x91", "?"},                // ő, U+0151
                    TAnsiCase{"ThreeByteForm", "x\xE2\x82\xACy", "x?y"},       // €
                    TAnsiCase{"FourByteForm", "\xF0\x9F\x98\x80", "?"},        // an emoji
                    TAnsiCase{"LoneLatin1Byte", "\xE1", "?"},
                    TAnsiCase{"StrayContinuationByte", "\xA1z", "?z"},
                    TAnsiCase{"CutShortAtTheEnd", "\xC3", "?"},
                    TAnsiCase{"CutShortBeforeAscii", "\xE2\x82z", "??z"},
                    TAnsiCase{"OverlongForm", "\xC0\xA1", "??"}, // of '!'
                    TAnsiCase{"Surrogate", "\xED\xA0\x80", "???"},
                    TAnsiCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", "????"}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

} // namespace
