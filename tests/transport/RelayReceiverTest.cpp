/*
 * Feeds TRelayReceiver with frames made by BuildRelayFrame and checks what becomes of each text:
 * the queue it goes to, its normalised form and whether it counts as a failure line. The table
 * covers texts that arrive together in one read, and a separate test covers a frame split over two
 * reads.
 */
#include "transport/RelayReceiver.h"

#include "transport/RelayFrame.h"

#include <gtest/gtest.h>

namespace {

// FrameTexts, Queues, Queued and FailureLines run in parallel: the entries at one index belong to
// the same frame, so the four lists need the same length.
struct TReceiveCase {
    const char* Name;
    std::vector<std::string> FrameTexts; // sent in one read
    std::vector<TRelayQueue> Queues;     // where each one goes
    std::vector<std::string> Queued;     // the texts as queued
    std::vector<bool> FailureLines;
};

void PrintTo(const TReceiveCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// Joins the frames without a gap, so the receiver has to separate them itself.
std::string Frames(const std::vector<std::string>& _Texts) {
    std::string bytes;
    for (const std::string& text : _Texts) {
        bytes += BuildRelayFrame(text);
    }
    return bytes;
}

class RelayReceiverTest : public ::testing::TestWithParam<TReceiveCase> {};

TEST_P(RelayReceiverTest, NormalisesAndSortsTheTexts) {
    TRelayReceiver receiver;
    std::vector<TRelayQueue> queues;
    std::vector<std::string> queued;
    std::vector<bool> failures;
    for (const TRelayText& text : receiver.Receive(Frames(GetParam().FrameTexts))) {
        queues.push_back(text.Queue);
        // A text that goes to no queue is shown as "-", so the cases do not depend on what the
        // receiver leaves in its Text.
        queued.push_back(text.Queue == rqNone ? "-" : text.Text);
        failures.push_back(text.FailureLine);
    }
    EXPECT_EQ(queues, GetParam().Queues);
    EXPECT_EQ(queued, GetParam().Queued);
    EXPECT_EQ(failures, GetParam().FailureLines);
}

// The first two characters choose the queue. CM is removed, while SR and ST stay in the text. A CM
// text with neither an OK nor an ERROR line becomes "#ERROR#255#". "CMERROR(7)" is such a text,
// since its ERROR does not start a line of its own, yet its 7 is remembered: the bare ERROR in the
// next frame of the same read gives "#ERROR#7#" instead of "#ERROR#0#". In the UTF-8 case C3 opens
// a two-byte sequence that "}" cannot complete, so C3 alone is replaced by U+FFFD and the brace
// stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, RelayReceiverTest,
    ::testing::Values(
        TReceiveCase{"AnswerWithItsOkMarkLosesTheTag",
                     {"CMGATE:CMOD.MOD=1\r\nOK\r\n"},
                     {rqCommand},
                     {"GATE:CMOD.MOD=1\r\nOK\r\n"},
                     {false}},
        TReceiveCase{"AcknowledgementBecomesEmpty", {"CMOK"}, {rqCommand}, {""}, {false}},
        TReceiveCase{"ErrorLineWithoutNumber", {"CMX?\r\nERROR\r\n"}, {rqCommand}, {"#ERROR#0#"}, {false}},
        TReceiveCase{"ErrorLineWithNumber", {"CM\r\nERROR(12)\r\n"}, {rqCommand}, {"#ERROR#12#"}, {false}},
        TReceiveCase{
            "ErrorNumberThatIsNoNumber", {"CM\r\nERROR(x)\r\n"}, {rqCommand}, {"#ERROR#0#"}, {false}},
        TReceiveCase{"NeitherOkNorError", {"CMGATE:CMOD.MOD=1"}, {rqCommand}, {"#ERROR#255#"}, {false}},
        TReceiveCase{"ErrorNumberHoldsForTheRestOfTheRead",
                     {"CMERROR(7)", "CM\r\nERROR\r\n"},
                     {rqCommand, rqCommand},
                     {"#ERROR#255#", "#ERROR#7#"},
                     {false, false}},
        TReceiveCase{"ServerKeepAliveGoesNowhere", {"SRPING=90"}, {rqNone}, {"-"}, {false}},
        TReceiveCase{"RelayStatusKeepsItsTag", {"SRSTATUS=0"}, {rqCommand}, {"SRSTATUS=0"}, {false}},
        TReceiveCase{
            "RelayStatusOtherThanZeroIsAFailure", {"SRSTATUS=3"}, {rqCommand}, {"SRSTATUS=3"}, {true}},
        TReceiveCase{
            "RefusedEchoIsAFailure", {"SROPENECHO=FAILED"}, {rqCommand}, {"SROPENECHO=FAILED"}, {true}},
        TReceiveCase{"StatusTextKeepsItsTag", {"ST{RE1=1}"}, {rqStatus}, {"ST{RE1=1}"}, {false}},
        TReceiveCase{
            "UnknownStreamGoesNowhere", {"XXHELLO", ""}, {rqNone, rqNone}, {"-", "-"}, {false, false}},
        TReceiveCase{"InvalidUtf8Replaced", {"ST{N=\xC3}"}, {rqStatus}, {"ST{N=\xEF\xBF\xBD}"}, {false}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST(RelayReceiverTest, AFrameSplitOverTwoReadsIsNormalisedWhenComplete) {
    TRelayReceiver receiver;
    const std::string frame = BuildRelayFrame("CM\r\nERROR(5)\r\n");
    // The first six bytes are the start mark, "CM", the line break and the "E" of ERROR, so the
    // cut falls inside the word that decides the result.
    EXPECT_TRUE(receiver.Receive(frame.substr(0, 6)).empty());
    const auto texts = receiver.Receive(frame.substr(6));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "#ERROR#5#");
}

} // namespace
