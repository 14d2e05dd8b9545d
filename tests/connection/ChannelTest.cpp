#include "connection/Channel.h"

#include "connection/Connector.h"

#include <gtest/gtest.h>

namespace {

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
};

class ChannelSplitTest : public ::testing::TestWithParam<TSplitCase> {};

TEST_P(ChannelSplitTest, CutsMessagesByItsMode) {
    TChannel channel(6, GetParam().Mode, nullptr);
    EXPECT_EQ(Feed(channel, GetParam().Pieces), GetParam().Messages);
}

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
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// Takes what a channel writes.
class TRecordingConnector final : public TConnector {
public:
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
    EXPECT_EQ(Feed(channel, {"\r\nOK\r\n"}), std::vector<std::string>{""})
        << "the late answer and the partial are gone";
    ASSERT_EQ(connector->Written.size(), 1u);
    EXPECT_EQ(connector->Written[0], std::make_pair(std::uint16_t{6}, std::string("PROP => A?\r\n")));
}

TEST(ChannelTest, IgnoresOtherIndexesAndEmptyPackets) {
    TChannel channel(4, smStatus, nullptr);
    const std::string record = "{RE2=1}";
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
    channel.GetDataFromConnector(6, std::span(bytes, record.size()));
    channel.GetDataFromConnector(4, std::span(bytes, 0));
    std::string message;
    EXPECT_FALSE(channel.Read(message));
    channel.Write("get status"); // no connector: logged and dropped
    EXPECT_FALSE(channel.Read(message));
}

TEST(ChannelTest, NeverHoldsMoreThanItsCapacity) {
    TChannel channel(6, smData, nullptr);
    const std::string flood(TChannel::BufferCapacity + 1000, 'x');
    EXPECT_TRUE(Feed(channel, {flood, flood}).empty());
    EXPECT_EQ(Feed(channel, {"\r\nOK\r\n"}).front().size(), TChannel::BufferCapacity - 6)
        << "the oldest bytes went, the terminator and the newest stayed";
}

} // namespace
