/*
 * Checks how TChannel turns a stream of bytes into messages. Feed plays the connector: it hands
 * pieces over and reads after each one, so a message may be completed by a later piece. The split
 * mode decides where a message ends: at a carriage return for smLog, at a closing brace for
 * smStatus, and at an OK or ERROR line or a relayed error marker for smData. Further tests cover
 * when the reader is woken, what Write discards and how much a channel holds.
 */
#include "connection/Channel.h"

#include "common/WakeSignal.h"
#include "connection/Connector.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Passes the channel's own index, since bytes for another index are ignored. Reading goes on until
// Read returns false, so several messages ended by one piece all come out, in order.
std::vector<std::string> Feed(TChannel& _Channel, const std::vector<std::string>& _Pieces) {
    std::vector<std::string> messages;
    for (const auto& piece : _Pieces) {
        _Channel.GetDataFromConnector(
            _Channel.Index(), std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
        for (std::string message; _Channel.Read(message);) {
            messages.push_back(message);
        }
    }
    return messages;
}

struct TSplitCase {
    const char* Name;
    TSplitMode Mode;
    std::vector<std::string> Pieces;
    std::vector<std::string> Messages;
    // GoogleTest finds this by its name and prints the case with it; otherwise it would dump the
    // raw bytes of the struct.
    friend void PrintTo(const TSplitCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class ChannelSplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(ChannelSplitTest, CutsMessagesByItsMode) {
    // No connector is needed: the bytes are handed straight to the channel.
    TChannel channel(6, GetParam().Mode, nullptr);
    EXPECT_EQ(Feed(channel, GetParam().Pieces), GetParam().Messages);
}

// A log line ends at the carriage return, so the line feed behind it opens the next one. In
// xx{a{b}c} the last opening brace before the first closing one counts, giving b; the second
// closing brace then has no partner and gives nothing. A data answer loses its OK line but keeps a
// carriage return in front of it. An ERROR line gives #ERROR#0# and drops the text before it. A
// marker such as #ERROR#5# is a message without a terminator, but only at the start and with a
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelSplitTest,
    ::testing::Values(
        TSplitCase{"LogLineFeedStartsTheNext", smLog, {"abc\r\ndef\r"}, {"abc", "\ndef"}},
        TSplitCase{"LogWithoutCarriageReturn", smLog, {"abc"}, {}},
        TSplitCase{"LogAcrossPieces", smLog, {"ab", "c\rd", "\r"}, {"abc", "d"}},
        TSplitCase{"StatusLastOpeningBraceCounts", smStatus, {"xx{a{b}c}", "{RE1=1}"}, {"b", "RE1=1"}},
        TSplitCase{"StatusEmptyBraces", smStatus, {"{}"}, {""}},
        TSplitCase{"StatusClosingBraceAlone", smStatus, {"}{IN1V=0}"}, {"IN1V=0"}},
        TSplitCase{"DataAnswer", smData, {"A=1\r\nOK\r\n"}, {"A=1"}},
        TSplitCase{"DataEmptyAnswer", smData, {"\r\nOK\r\n"}, {""}},
        TSplitCase{"DataErrorDiscardsTextBefore", smData, {"abc\r\nERROR\r\n"}, {"#ERROR#0#"}},
        TSplitCase{
            "DataRowsKeepTheirCarriageReturns", smData, {"<0><a>\r<4><b>\r\r\nOK\r\n"}, {"<0><a>\r<4><b>\r"}},
        TSplitCase{"DataTerminatorNotComplete", smData, {"A=1\r\nO", "K\r"}, {}},
        TSplitCase{"DataTerminatorCompletedLater", smData, {"A=1\r\nO", "K\r", "\n"}, {"A=1"}},
        TSplitCase{"DataErrorMarkerWaitsForItsEnd", smData, {"\r\nERRO", "R\r", "\n"}, {"#ERROR#0#"}},
        TSplitCase{"DataWhicheverComesFirst", smData, {"\r\nERROR\r\nX=2\r\nOK\r\n"}, {"#ERROR#0#", "X=2"}},
        TSplitCase{"DataInvalidUtf8Replaced", smData, {"N=\xC3\r\nOK\r\n"}, {"N=\xEF\xBF\xBD"}},
        TSplitCase{"DataRelayedErrorMarkerAlone", smData, {"#ERROR#5#"}, {"#ERROR#5#"}},
        TSplitCase{"DataRelayedErrorMarkerThenAnswer",
                   smData,
                   {"#ERROR#255#", "A=1\r\nOK\r\n"},
                   {"#ERROR#255#", "A=1"}},
        TSplitCase{"DataRelayedErrorMarkerInPieces", smData, {"#ERROR#1", "2#"}, {"#ERROR#12#"}},
        TSplitCase{"DataErrorMarkerTextNotAtTheStart", smData, {"x#ERROR#5#"}, {}},
        TSplitCase{"DataErrorMarkerTextWithoutNumber", smData, {"#ERROR##\r\nOK\r\n"}, {"#ERROR##"}}),
    TCaseName());

struct TWholeTextCase {
    const char* Name;
    TSplitMode Mode;
    std::string Text;
    friend void PrintTo(const TWholeTextCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class ChannelPiecesTest : public ::testing::TestWithParam<TWholeTextCase> {};

// The cut goes on where the last one stopped: a text in three pieces, cut at any two points, gives the
// messages of the whole text.
TEST_P(ChannelPiecesTest, CutsTheSameMessagesWhereverThePiecesEnd) {
    const std::string& text = GetParam().Text;
    TChannel whole(6, GetParam().Mode, nullptr);
    const auto expected = Feed(whole, {text});
    // Without a message in the whole text, the comparisons below would pass on empty lists.
    ASSERT_FALSE(expected.empty());
    // Equal cut points and cuts at either end give empty pieces, which must change nothing. A text
    // of n bytes gives (n+1)(n+2)/2 pairs, so the 11 bytes of LogLines make 78 fresh channels.
    for (std::size_t first = 0; first <= text.size(); ++first) {
        for (std::size_t second = first; second <= text.size(); ++second) {
            TChannel channel(6, GetParam().Mode, nullptr);
            const auto messages = Feed(
                channel, {text.substr(0, first), text.substr(first, second - first), text.substr(second)});
            ASSERT_EQ(messages, expected) << "cut at " << first << " and " << second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ChannelPiecesTest,
    ::testing::Values(TWholeTextCase{"LogLines", smLog, "abc\r\ndef\r\rg"},
                      TWholeTextCase{"StatusRecords", smStatus, "xx{a{b}c}{IN1V=0}}{{RE1=1}"},
                      TWholeTextCase{"DataAnswersAndErrors", smData,
                                     "A=1\r\nOK\r\n\r\nERROR\r\n<0><x>\r\r\r\nOK\r\nB\r\nERROR\r\n"},
                      TWholeTextCase{"DataRelayedMarkers", smData, "#ERROR#5##ERROR#-1#X=\r\r\nOK\r\n"}),
    TCaseName());

struct TWakeCase {
    const char* Name;
    TSplitMode Mode;
    const char* Piece;
    bool Wakes;
    friend void PrintTo(const TWakeCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

class ChannelWakeTest : public ::testing::TestWithParam<TWakeCase> {};

// A slot reads only when it is woken: the bytes that can end a message wake it, the others do not.
TEST_P(ChannelWakeTest, WakesItsReaderOnlyForBytesThatCanEndAMessage) {
    TWakeSignal signal;
    TChannel channel(6, GetParam().Mode, nullptr, &signal);
    // Taken after the channel is built, so that a difference can come only from the bytes fed
    // below.
    const auto before = signal.Generation();
    const std::string piece = GetParam().Piece;
    channel.GetDataFromConnector(
        6, std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    EXPECT_EQ(signal.Generation() != before, GetParam().Wakes);
}

// The piece alone decides. K\r\n wakes the reader although this channel never received the start
// of the OK line, while the carriage return that ends a frame inside a data answer does not. The
// same carriage return wakes a log reader.
INSTANTIATE_TEST_SUITE_P(
    Pieces, ChannelWakeTest,
    ::testing::Values(TWakeCase{"LogTextWithoutCarriageReturn", smLog, "module log ", false},
                      TWakeCase{"LogCarriageReturn", smLog, "line\r", true},
                      TWakeCase{"StatusOpenRecord", smStatus, "{IN1V=0", false},
                      TWakeCase{"StatusClosingBrace", smStatus, "0}{IN2", true},
                      TWakeCase{"DataFrameInsideAnAnswer", smData, "GATE:CMOD.MOD=1\r", false},
                      TWakeCase{"DataEndOfTheOkLine", smData, "K\r\n", true},
                      TWakeCase{"DataEndOfARelayedErrorMarker", smData, "#ERROR#255#", true}),
    TCaseName());

// Takes what a channel writes.
class TRecordingConnector final : public TConnector {
public:
    // The members exist before the constructor body runs, so Written is ready when the thread
    // starts. The destructor calls DoBeforeDestroy while Written and the overrides still exist; in
    // the base destructor they would be gone.
    TRecordingConnector() { StartThread(); }
    ~TRecordingConnector() override { DoBeforeDestroy(); }
    std::string_view ClassName() const override { return "TRecordingConnector"; }
    TConnectorTraits Traits() const override { return {}; }
    bool Write(std::uint16_t _Index, const std::string& _Data) override {
        Written.emplace_back(_Index, _Data);
        return true;
    }
    std::vector<std::pair<std::uint16_t, std::string>> Written;
};

TEST(ChannelTest, WriteDiscardsWhatArrivedBeforeAndReachesTheConnector) {
    auto connector = std::make_shared<TRecordingConnector>();
    TChannel channel(6, smData, connector);
    Feed(channel, {"LATE=1\r\nOK\r\n", "PARTIAL"});
    channel.Write("PROP => A?\r\n");
    // The empty text is the proof: had Write left PARTIAL in the channel, this terminator would
    // have ended a message reading PARTIAL.
    EXPECT_EQ(Feed(channel, {"\r\nOK\r\n"}), std::vector<std::string>{""})
        << "the late answer and the partial are gone";
    ASSERT_EQ(connector->Written.size(), 1u);
    EXPECT_EQ(connector->Written[0], std::make_pair(std::uint16_t{6}, std::string("PROP => A?\r\n")));
}

TEST(ChannelTest, IgnoresOtherIndexesAndEmptyPackets) {
    TChannel channel(4, smStatus, nullptr);
    // A complete record, so that a failed Read means the bytes were dropped and not that the
    // record is still open.
    const std::string record = "{RE2=1}";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
    channel.GetDataFromConnector(6, std::span(bytes, record.size()));
    channel.GetDataFromConnector(4, std::span(bytes, 0));
    std::string message;
    EXPECT_FALSE(channel.Read(message));
    channel.Write("get status"); // no connector: logged and dropped
    EXPECT_FALSE(channel.Read(message));
}

// Each flood is larger than the capacity by itself. The six bytes of the terminator then push out
// the six oldest, which leaves BufferCapacity - 6 bytes of text in the message.
TEST(ChannelTest, NeverHoldsMoreThanItsCapacity) {
    TChannel channel(6, smData, nullptr);
    const std::string flood(TChannel::BufferCapacity + 1000, 'x');
    EXPECT_TRUE(Feed(channel, {flood, flood}).empty());
    EXPECT_EQ(Feed(channel, {"\r\nOK\r\n"}).front().size(), TChannel::BufferCapacity - 6)
        << "the oldest bytes went, the terminator and the newest stayed";
}

} // namespace
