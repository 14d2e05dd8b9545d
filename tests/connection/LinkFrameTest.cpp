/*
 * Checks the 24-byte link frame in both directions: frames are built with BuildLinkFrame, then
 * TLinkFrameParser must find them again in a byte stream. The helpers turn text into frames, join
 * them with noise or damaged frames, and feed the result one byte at a time to a fresh parser. A
 * frame is 55 AA, a counter, a length, a two-byte channel, sixteen data bytes and a two-byte CRC,
 * low bytes first.
 */
#include "connection/LinkFrame.h"

#include "common/CRC.h"
#include "support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view _Text) {
    return {_Text.begin(), _Text.end()};
}

// The length byte counts the data without the padding: 16 characters give 10 hex, while the 10 of
// "get status" give 0A and are followed by six zero bytes.
TEST(LinkFrameTest, BuildsTheFramesOfKnownReports) {
    const auto sixteen = BuildLinkFrame(1, 6, Bytes("0123456789ABCDEF"));
    EXPECT_EQ(HexFromBytes(sixteen.data(), sixteen.size()),
              "55AA011006003031323334353637383941424344454676AE");
    const auto status = BuildLinkFrame(1, 4, Bytes("get status"));
    EXPECT_EQ(HexFromBytes(status.data(), status.size()), "55AA010A0400676574207374617475730000000000002B48");
}

struct TParsedPacket {
    std::uint16_t Channel;
    std::string Data;
    // EXPECT_EQ on whole vectors of packets needs this comparison.
    bool operator==(const TParsedPacket&) const = default;
};

// Gives the packets in order of arrival; _At, if given, receives the stream index of the byte that
// completed each one.
std::vector<TParsedPacket> Parse(const std::vector<std::uint8_t>& _Stream,
                                 std::vector<std::size_t>* _At = nullptr) {
    TLinkFrameParser parser;
    std::vector<TParsedPacket> packets;
    for (std::size_t i = 0; i < _Stream.size(); ++i) {
        std::uint16_t channel = 0;
        std::vector<std::uint8_t> data;
        if (parser.CheckIncomingData(_Stream[i], channel, data)) {
            packets.push_back({channel, std::string(data.begin(), data.end())});
            if (_At) {
                _At->push_back(i);
            }
        }
    }
    return packets;
}

std::vector<std::uint8_t> Frame(std::uint8_t _Counter, std::uint16_t _Channel, std::string_view _Data) {
    const auto frame = BuildLinkFrame(_Counter, _Channel, Bytes(_Data));
    return {frame.begin(), frame.end()};
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> _Parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : _Parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST(LinkFrameParserTest, FindsFramesByHeaderAndCrcOnly) {
    // Index 22 is the first CRC byte, after 6 header and 16 data bytes. The frame must vanish
    // without hiding those behind it.
    auto badCrc = Frame(3, 6, "lost");
    badCrc[22] ^= 0xFF;
    const auto stream = Join({BytesFromHex("00 13 55 AA 07"), Frame(1, 6, "PROP"), Frame(2, 0x0304, "ab"),
                              badCrc, Frame(5, 4, "{RE1=1}"), Frame(6, 6, "")});
    std::vector<std::size_t> at;
    const std::vector<TParsedPacket> expected = {{6, "PROP"}, {0x0304, "ab"}, {4, "{RE1=1}"}, {6, ""}};
    EXPECT_EQ(Parse(stream, &at), expected);
    // Stops here on a wrong count, so that at[0] is never read from an empty vector.
    ASSERT_EQ(at.size(), 4u);
    EXPECT_EQ(at[0], 5u + 23u) << "a frame is found when its last byte arrives";
}

TEST(LinkFrameParserTest, IgnoresALengthAboveSixteenEvenWithAGoodCrc) {
    std::vector<std::uint8_t> frame = {0x55, 0xAA, 1, 17, 6, 0};
    frame.resize(22, 'x');
    // The CRC matches the 22 bytes before it, which leaves the length of 17 as the reason to
    // refuse the frame.
    const std::uint16_t crc = GetCRC16(frame.data(), 22, 0);
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    EXPECT_TRUE(Parse(frame).empty());
}

// The payload itself starts with 55 AA, yet it must come back whole and the next frame must still
// be found.
TEST(LinkFrameParserTest, DataThatLookLikeAHeaderDoNotHideTheRealFrames) {
    const std::string tricky = "\x55\xAA\x01\x02\x06\x00zzzzzz";
    const auto stream = Join({Frame(1, 6, tricky), Frame(2, 6, "next")});
    const std::vector<TParsedPacket> expected = {{6, tricky}, {6, "next"}};
    EXPECT_EQ(Parse(stream), expected);
}

TEST(LinkFrameParserTest, AFrameSplitAcrossPiecesIsCompletedByTheLaterOne) {
    // One parser lives through the whole loop, since the bytes already received are kept in it
    // between calls.
    TLinkFrameParser parser;
    const auto frame = Frame(9, 6, "split");
    std::uint16_t channel = 0;
    std::vector<std::uint8_t> data;
    int found = 0;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        found += parser.CheckIncomingData(frame[i], channel, data) ? 1 : 0;
        if (i == 10) {
            EXPECT_EQ(found, 0);
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(std::string(data.begin(), data.end()), "split");
}

} // namespace
