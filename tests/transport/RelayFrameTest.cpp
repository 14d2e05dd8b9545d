/*
 * Checks both directions of the relay framing: BuildRelayFrame and RelayChallengeAnswer against
 * fixed expected values, and TRelayFrameReader against streams cut at awkward places. A frame is
 * the byte 1A, the text, two check characters and the byte 1B. The reader keeps an unfinished
 * frame between calls of Read, so the reads of one case go through the same reader in order.
 */
#include "transport/RelayFrame.h"

#include "support/HexBytes.h"
#include "transport/RelayChallenge.h"
#include "transport/RelayFrameReader.h"

#include <gtest/gtest.h>

namespace {

std::string HexOf(const std::string& _Bytes) {
    return HexFromBytes(reinterpret_cast<const std::uint8_t*>(_Bytes.data()), _Bytes.size());
}

TEST(RelayFrameTest, MatchesTheGoldenFrames) {
    // Here the text ends with 39 30, the characters "90"; then come the check 44 43, the
    // characters "DC", and the end mark 1B.
    EXPECT_EQ(HexOf(BuildRelayFrame("SRPING=90")), "1A535250494E473D393044431B");
    EXPECT_EQ(HexOf(BuildRelayFrame("SROPENECHO=CM")), "1A53524F50454E4543484F3D434D32311B");
    EXPECT_EQ(HexOf(BuildRelayFrame("CMPROP => GATE:CMOD.MOD?\r\n")),
              "1A434D50524F50203D3E20474154453A434D4F442E4D4F443F0D0A38431B");
}

TEST(RelayFrameTest, TheChallengeAnswerMatchesTheGoldenValue) {
    EXPECT_EQ(RelayChallengeAnswer("ABCD1234", "WXYZ9876"), "72C69545CB0EE7C40AC1DDD05749FB37");
}

// Reads are handed over one by one; Texts are the frames expected from all of them together,
// without marks and checks.
struct TReaderCase {
    const char* Name;
    std::vector<std::string> Reads;
    std::vector<std::string> Texts;
};

// GoogleTest calls this to show a parameter, so a failure names the case instead of dumping its
// members.
void PrintTo(const TReaderCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class RelayFrameReaderTest : public ::testing::TestWithParam<TReaderCase> {};

TEST_P(RelayFrameReaderTest, CutsTheFramesOutOfTheReads) {
    TRelayFrameReader reader;
    std::vector<std::string> texts;
    for (const std::string& read : GetParam().Reads) {
        for (std::string& text : reader.Read(read)) {
            texts.push_back(std::move(text));
        }
    }
    EXPECT_EQ(texts, GetParam().Texts);
}

// A hex escape takes in every hex digit after it, so "\x1ACMA" would not begin with the byte 1A;
// that is why the literals are split. The last two characters before the end mark are cut off as
// the check: the pieces "SR", "SID=1" and "2" join to "SRSID=12" and give "SRSID=". The check is
// not compared, so "ZZ" passes, and a text of fewer than two characters gives an empty text. A new
// start mark discards what was begun before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayFrameReaderTest,
    ::testing::Values(TReaderCase{"TwoFramesInOneReadInArrivalOrder",
                                  {"\x1A"
                                   "CMA=1\r\nOK\r\n00\x1B\x1A"
                                   "STX=1C4\x1B"},
                                  {"CMA=1\r\nOK\r\n", "STX=1"}},
                      TReaderCase{"FrameCompletedByTheNextRead",
                                  {"\x1A"
                                   "CMA=1\r\n",
                                   "OK\r\n7E\x1B"},
                                  {"CMA=1\r\nOK\r\n"}},
                      TReaderCase{"FrameOverManyReads", {"\x1A", "SR", "SID=1", "2", "\x1B"}, {"SRSID="}},
                      TReaderCase{"BytesOutsideFramesDropped",
                                  {"xx\x1A"
                                   "SRA00\x1Byy",
                                   "zz\x1A"
                                   "SRB00\x1B"},
                                  {"SRA", "SRB"}},
                      TReaderCase{"FrameCutShortGivesWayToTheNext",
                                  {"\x1A"
                                   "SRS\x1A"
                                   "CMA=1\r\nOK\r\n00\x1B",
                                   "\x1A"
                                   "SRX\x1A"
                                   "STB00\x1B"},
                                  {"CMA=1\r\nOK\r\n", "STB"}},
                      TReaderCase{"EndMarkBeforeTheStartPassedOver",
                                  {"\x1B\x1A"
                                   "STA00\x1B"},
                                  {"STA"}},
                      TReaderCase{"ChecksAreNotTested",
                                  {"\x1A"
                                   "SRA=1ZZ\x1B"},
                                  {"SRA=1"}},
                      TReaderCase{"TextShorterThanItsCheck",
                                  {"\x1A"
                                   "S\x1B\x1A\x1B"},
                                  {"", ""}},
                      TReaderCase{"UnfinishedFrameWithoutMoreBytes",
                                  {"\x1A"
                                   "CMA=1\r\nOK"},
                                  {}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(RelayFrameReaderTest, DropsAnUnfinishedFrameBeyondItsCapacityAndGoesOn) {
    TRelayFrameReader reader;
    // The start mark and PendingCapacity more bytes without an end mark are one byte more than the
    // capacity.
    EXPECT_TRUE(reader.Read("\x1A" + std::string(TRelayFrameReader::PendingCapacity, 'x')).empty());
    // The end mark after "tail" belongs to the dropped frame and must give no text, not even an
    // empty one. The frame right behind it in the same read must come through.
    EXPECT_EQ(reader.Read("tail\x1B\x1A"
                          "SRA00\x1B"),
              std::vector<std::string>{"SRA"});
}

} // namespace
