/*
 * Checks a framed byte link in both directions: messages are cut into 24-byte frames and packed
 * into 65-byte reports, and reports are turned back into messages per channel. A frame is 55 AA,
 * counter, length, channel (low byte first), 16 data bytes and a CRC (low byte first); a report is
 * five header bytes and 60 bytes for the stream. Results are compared with fixed reports and with
 * frames built by separate helpers, so an error common to encoder and decoder still shows. Both
 * keep state between calls, so a test makes a new object where a count must start afresh.
 */
#include "common/CRC.h"
#include "sim/SimFrameDecoder.h"
#include "sim/SimFrameEncoder.h"
#include "sim/SimLinkFaults.h"
#include "support/SimClientBytes.h"
#include "support/SimClientHandParser.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Output reports of the tool, each the first message of a new connector.
struct TGoldenReport {
    const char* Name;
    std::uint16_t Channel;
    std::string_view Message;
    // The whole report as 130 hex digits for 65 bytes, tail included, so the comparison also
    // covers the zero fill behind the stream.
    std::string_view Hex;
};

// The third byte is the stream length. "PROP => GATE:CMOD.MOD?" with CR LF has 24 bytes, which
// makes frames of 16 and 8 data bytes, so 2 * 24 = 48 = 0x30. The 16 and 17 byte messages lie on
// either side of the limit of one frame: 0x18 for one, 0x30 for two.
const TGoldenReport GoldenReports[] = {
    {"PropertyQuery", 6, "PROP => GATE:CMOD.MOD?\r\n",
     "000130000055AA0110060050524F50203D3E20474154453A434D4F12C955AA0208"
     "0600442E4D4F443F0D0A0000000000000000C468000000000000000000000000"},
    {"SixteenBytes", 6, "0123456789ABCDEF",
     "000118000055AA011006003031323334353637383941424344454676AE00000000"
     "0000000000000000000000000000000000000000000000000000000000000000"},
    {"SeventeenBytes", 6, "0123456789ABCDEFG",
     "000130000055AA011006003031323334353637383941424344454676AE55AA0201"
     "06004700000000000000000000000000000043BC000000000000000000000000"},
    {"StatusRequest", 4, "get status",
     "000118000055AA010A0400676574207374617475730000000000002B4800000000"
     "0000000000000000000000000000000000000000000000000000000000000000"},
};

// GoogleTest finds this overload through the namespace of the type and prints the name of a
// failing case instead of the raw bytes of the struct.
void PrintTo(const TGoldenReport& _Golden, std::ostream* _Out) {
    *_Out << _Golden.Name;
}

class GoldenReport : public testing::TestWithParam<TGoldenReport> {};

std::vector<std::uint8_t> StreamOfFrames(const std::vector<TSimFrame>& _Frames) {
    std::vector<std::uint8_t> stream;
    for (const TSimFrame& frame : _Frames) {
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// Sizes for a link that fills each report before it starts the next: 48 gives {48}, 130 gives {60,
// 60, 10}, and an empty stream gives no report.
std::vector<std::size_t> FullReports(std::size_t _StreamLength) {
    std::vector<std::size_t> sizes(_StreamLength / 60, 60);
    if (_StreamLength % 60 != 0) {
        sizes.push_back(_StreamLength % 60);
    }
    return sizes;
}

TEST_P(GoldenReport, EncoderFramesAndPacksLikeTheTool) {
    const TGoldenReport& golden = GetParam();
    TSimFrameEncoder encoder;
    const auto stream = StreamOfFrames(encoder.EncodeMessage(golden.Channel, golden.Message));
    const auto reports = TSimFrameEncoder::PackReports(stream, FullReports(stream.size()));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], ReportFromHex(golden.Hex));
}

TEST_P(GoldenReport, DecoderFindsTheMessageWithCleanFraming) {
    const TGoldenReport& golden = GetParam();
    TSimFrameDecoder decoder;
    const auto pieces = decoder.DecodeReport(ReportFromHex(golden.Hex));
    // One piece even where the message took two frames: the decoder joins neighbouring frames of
    // the same channel within one call.
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Channel, golden.Channel);
    EXPECT_EQ(pieces[0].Bytes, golden.Message);
    const TSimFramingCounters& counters = decoder.Counters();
    EXPECT_EQ(counters.Reports, 1u);
    // Rounds up to whole frames: 16 bytes give 31 / 16 = 1, 17 bytes give 32 / 16 = 2.
    EXPECT_EQ(counters.Frames, (golden.Message.size() + 15) / 16);
    // The counters are unsigned and cannot cancel each other out, so a sum of zero means that none
    // of the faults was counted.
    EXPECT_EQ(counters.MalformedReports + counters.MalformedFrames + counters.CounterBreaks +
                  counters.CrcErrors + counters.StrayBytes,
              0u);
}

INSTANTIATE_TEST_SUITE_P(SimFrameCodec, GoldenReport, testing::ValuesIn(GoldenReports),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

// Channel 0x1234 has two different bytes that are not zero, so a swapped or lost channel byte
// shows here. An empty message makes no frame at all.
TEST(SimFrameEncoderTest, FramesMatchTheHandBuiltLayout) {
    TSimFrameEncoder encoder;
    const std::string message = "a message of 33 bytes on 0x1234.";
    const auto frames = encoder.EncodeMessage(0x1234, message);
    EXPECT_EQ(StreamOfFrames(frames), HandMessage(1, 0x1234, message));
    EXPECT_TRUE(encoder.EncodeMessage(6, "").empty());
}

// The counter is byte 2 of a frame and never takes the values 0 and 255. Message i = 253 carries
// 254 and i = 254 carries 254 % 254 + 1 = 1; 300 messages are enough to pass that point once.
TEST(SimFrameEncoderTest, CounterRunsFromOneTo254AndStartsAgain) {
    TSimFrameEncoder encoder;
    std::vector<int> counters;
    for (int i = 0; i < 300; ++i) {
        counters.push_back(encoder.EncodeMessage(6, "x")[0][2]);
    }
    std::vector<int> expected(300);
    for (int i = 0; i < 300; ++i) {
        expected[i] = i % 254 + 1;
    }
    EXPECT_EQ(counters, expected);
}

TEST(SimFrameEncoderTest, ReportsCarryTheGivenStreamSizes) {
    std::vector<std::uint8_t> stream(100);
    // The values 1 to 100 contain no zero, so a stream byte that ends up in the tail of a report
    // cannot pass for fill.
    std::iota(stream.begin(), stream.end(), 1);
    // The sizes must add up to the stream length, here 1 + 60 + 39 = 100. They include the
    // smallest and the largest stream a report can carry.
    const std::vector<std::size_t> sizes = {1, 60, 39};
    const auto reports = TSimFrameEncoder::PackReports(stream, sizes);
    ASSERT_EQ(reports.size(), 3u);
    std::vector<std::uint8_t> joined;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i][0], 0x00);
        EXPECT_EQ(reports[i][1], 0x01);
        EXPECT_EQ(reports[i][2], sizes[i]);
        EXPECT_EQ(reports[i][3], 0x00);
        EXPECT_EQ(reports[i][4], 0x00);
        EXPECT_TRUE(std::all_of(reports[i].begin() + 5 + sizes[i], reports[i].end(),
                                [](auto _B) { return _B == 0; }));
        const auto part = StreamOf(reports[i]);
        joined.insert(joined.end(), part.begin(), part.end());
    }
    EXPECT_EQ(joined, stream);
}

std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> _Parts) {
    std::vector<std::uint8_t> joined;
    for (const auto& part : _Parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// Changes only the CRC, so the header still looks right and the frame can be refused by its
// checksum alone. The frame comes in by value, which leaves the caller's copy intact.
std::vector<std::uint8_t> WithWrongCrc(std::vector<std::uint8_t> _Frame) {
    _Frame[23] ^= 0x01;
    return _Frame;
}

// Puts another length into a finished frame and computes the CRC again over the 22 bytes before
// it. Without the new CRC the decoder would refuse the frame for its checksum and the length rule
// would stay untested.
std::vector<std::uint8_t> WithLength(std::vector<std::uint8_t> _Frame, std::uint8_t _Length) {
    _Frame[3] = _Length;
    const std::uint16_t crc = GetCRC16(_Frame.data(), 22, 0);
    _Frame[22] = static_cast<std::uint8_t>(crc % 256);
    _Frame[23] = static_cast<std::uint8_t>(crc / 256);
    return _Frame;
}

struct TStreamCase {
    const char* Name;
    std::vector<std::vector<std::uint8_t>> Chunks; // fed one after another
    // Channel and data in the order of delivery. Pieces from different chunks stay separate
    // entries even on the same channel.
    std::vector<std::pair<std::uint16_t, std::string>> Pieces;
    std::uint64_t CrcErrors;
    // Bytes that belong to no accepted frame. A refused frame counts with all its 24 bytes.
    std::uint64_t StrayBytes;
};

// The garbage case ends in 0x55 right before a real 55 AA, so a decoder that skips both bytes of a
// failed pair would lose the frame. A length of 17 costs 24 stray bytes but no CRC error, because
// its CRC is right. Header bytes inside the data of an accepted frame must not start another
// frame.
std::vector<TStreamCase> StreamCases() {
    const auto hello = HandFrame(1, 6, "hello");
    const auto world = HandFrame(2, 6, " world");
    const auto status = HandFrame(3, 4, "{x}");
    const auto inner = HandFrame(5, 6, std::string("\x55\xAA\x07\x03", 4));
    // 48 bytes. The split case cuts them at 30 and 47: the first chunk completes "hello" and holds
    // 6 bytes of the next frame, the second completes nothing, and the last single byte releases "
    // world".
    const auto both = Join({hello, world});
    return {
        {"GarbageBeforeAFrame", {Join({{0x01, 0x55, 0x02, 0xAA, 0x55}, hello})}, {{6, "hello"}}, 0, 5},
        {"FramesOfOneChannelAreJoined", {both}, {{6, "hello world"}}, 0, 0},
        {"ChannelsStayApart",
         {Join({hello, status, world})},
         {{6, "hello"}, {4, "{x}"}, {6, " world"}},
         0,
         0},
        {"SplitFrameCompletesWithItsLastByte",
         {{both.begin(), both.begin() + 30},
          {both.begin() + 30, both.end() - 1},
          {both.end() - 1, both.end()}},
         {{6, "hello"}, {6, " world"}},
         0,
         0},
        {"BadCrcDoesNotHideTheNextFrame", {Join({WithWrongCrc(hello), world})}, {{6, " world"}}, 1, 24},
        {"LengthOver16IsIgnored", {Join({WithLength(hello, 17), world})}, {{6, " world"}}, 0, 24},
        {"HeaderBytesInsideDataDoNotMatter",
         {Join({inner, hello})},
         {{6, std::string("\x55\xAA\x07\x03hello", 9)}},
         0,
         0},
    };
}

TEST(SimFrameDecoderTest, FindsFramesInTheStream) {
    for (const TStreamCase& c : StreamCases()) {
        SCOPED_TRACE(c.Name);
        // One decoder for all chunks of a case, since it has to keep the unfinished frame between
        // calls, but a new one per case so that counters start at zero.
        TSimFrameDecoder decoder;
        std::vector<std::pair<std::uint16_t, std::string>> pieces;
        for (const auto& chunk : c.Chunks) {
            for (const TSimChannelBytes& piece : decoder.DecodeStream(chunk)) {
                pieces.emplace_back(piece.Channel, piece.Bytes);
            }
        }
        EXPECT_EQ(pieces, c.Pieces);
        EXPECT_EQ(decoder.Counters().CrcErrors, c.CrcErrors);
        EXPECT_EQ(decoder.Counters().StrayBytes, c.StrayBytes);
    }
}

// After 254 comes 1, and a 1 is accepted at any point as a restart, so 2 followed by 1 is no
// break. A jump from 1 to 3 is a break, and so is a counter of 0 even in the first frame.
// "DirtyPadding" declares one byte of "ab", which leaves the "b" where zeros are expected.
TEST(SimFrameDecoderTest, JudgesTheToolsFraming) {
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Stream;
        std::uint64_t MalformedFrames;
        std::uint64_t CounterBreaks;
    };
    const TCase cases[] = {
        {"CountingOnAndRestarting",
         Join({HandFrame(253, 6, "a"), HandFrame(254, 6, "b"), HandFrame(1, 6, "c"), HandFrame(2, 6, "d"),
               HandFrame(1, 6, "e")}),
         0, 0},
        {"SkippedCounter", Join({HandFrame(1, 6, "a"), HandFrame(3, 6, "b")}), 0, 1},
        {"CounterZero", HandFrame(0, 6, "a"), 0, 1},
        {"EmptyFrame", HandFrame(1, 6, ""), 1, 0},
        {"DirtyPadding", WithLength(HandFrame(1, 6, "ab"), 1), 1, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimFrameDecoder decoder;
        decoder.DecodeStream(c.Stream);
        EXPECT_EQ(decoder.Counters().MalformedFrames, c.MalformedFrames);
        EXPECT_EQ(decoder.Counters().CounterBreaks, c.CounterBreaks);
    }
}

// Each case changes one byte of a good report and must count one malformed report. Carries tells
// whether the data is still delivered: a wrong reserved byte or tail is only counted, while a
// wrong id, marker or length yields nothing. With length 23 the last CRC byte of the 24-byte frame
// falls outside the stream.
TEST(SimFrameDecoderTest, ReportsOutsideTheLayout) {
    struct TCase {
        const char* Name;
        std::size_t Offset;
        std::uint8_t Value;
        bool Carries;
    };
    const TCase cases[] = {
        {"OtherReportId", 0, 0x01, false},    {"OtherMarker", 1, 0x02, false},
        {"StreamLongerThan60", 2, 61, false}, {"NoStream", 2, 0, false},
        {"StreamCutShort", 2, 23, false},     {"ReservedByteSet", 3, 0x01, true},
        {"DirtyTail", 64, 0xFF, true},
    };
    const TSimHidReport clean = HandReports(HandFrame(1, 6, "A"))[0];
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSimHidReport report = clean;
        report[c.Offset] = c.Value;
        TSimFrameDecoder decoder;
        EXPECT_EQ(decoder.DecodeReport(report).size(), c.Carries ? 1u : 0u);
        EXPECT_EQ(decoder.Counters().MalformedReports, 1u);
    }
    // The unchanged report as a control: without it the cases above could pass on a report that
    // was malformed from the start.
    TSimFrameDecoder decoder;
    EXPECT_EQ(decoder.DecodeReport(clean).size(), 1u);
    EXPECT_EQ(decoder.Counters().MalformedReports, 0u);
}

// 100 short messages of one frame each, so 2400 stream bytes. The encoder is passed by reference
// and its counter runs on from 1 to 100.
std::vector<TSimFrame> ManyFrames(TSimFrameEncoder& _Encoder) {
    std::vector<TSimFrame> frames;
    for (int i = 0; i < 100; ++i) {
        for (const TSimFrame& frame : _Encoder.EncodeMessage(6, "row " + std::to_string(i) + "\r")) {
            frames.push_back(frame);
        }
    }
    return frames;
}

std::string DataOf(const std::vector<THandPacket>& _Packets) {
    std::string data;
    for (const THandPacket& packet : _Packets) {
        data += packet.Data;
    }
    return data;
}

TEST(SimLinkFaultsTest, WithoutFaultsTheStreamIsTheFramesFullReportsAtATime) {
    TSimFrameEncoder encoder;
    const auto frames = ManyFrames(encoder);
    TSimLinkFaults faults(TLinkSimOptions{});
    EXPECT_EQ(faults.MakeStream(frames), StreamOfFrames(frames));
    EXPECT_EQ(faults.ReportSizes(130), (std::vector<std::size_t>{60, 60, 10}));
    EXPECT_TRUE(faults.ReportSizes(0).empty());
}

TEST(SimLinkFaultsTest, NoiseBetweenFramesHidesNoneOfThem) {
    TSimFrameEncoder encoder;
    const auto frames = ManyFrames(encoder);
    TLinkSimOptions options;
    options.Garbage = true;
    TSimLinkFaults faults(options);
    const auto stream = faults.MakeStream(frames);
    // More bytes than the frames need proves that noise was really added; otherwise the checks
    // below would say nothing.
    EXPECT_GT(stream.size(), frames.size() * 24);

    THandParser parser;
    const auto packets = parser.PushAll(stream);
    ASSERT_EQ(packets.size(), frames.size());
    // The clean stream goes through a parser of its own, so neither leftovers nor error counts of
    // the noisy one touch the reference.
    EXPECT_EQ(DataOf(packets), DataOf(THandParser().PushAll(StreamOfFrames(frames))));
    // The noise has to contain pieces that look like frames and fail their CRC, not just bytes a
    // parser skips without a check.
    EXPECT_GT(parser.CrcErrors(), 0);
}

TEST(SimLinkFaultsTest, RandomSplitCoversTheStreamInRepeatableReports) {
    TLinkSimOptions options;
    options.RandomSplit = true;
    options.RandomSeed = 7;
    const auto sizes = TSimLinkFaults(options).ReportSizes(2400);
    EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}), 2400u);
    EXPECT_TRUE(
        std::all_of(sizes.begin(), sizes.end(), [](std::size_t _Size) { return _Size >= 1 && _Size <= 60; }));
    // 2400 / 60 = 40 reports would do if each were full, so more than 40 shows that some were cut
    // short.
    EXPECT_GT(sizes.size(), 40u);
    // A new object with the same seed repeats the split, which lets a failing run be repeated;
    // another seed must give another split.
    EXPECT_EQ(TSimLinkFaults(options).ReportSizes(2400), sizes);
    options.RandomSeed = 8;
    EXPECT_NE(TSimLinkFaults(options).ReportSizes(2400), sizes);
}

} // namespace
