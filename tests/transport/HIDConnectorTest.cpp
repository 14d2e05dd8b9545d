#include "transport/HIDConnector.h"

#include "support/HexBytes.h"
#include "support/ScriptedRelayServer.h"
#include "transport/HIDBackend.h"
#include "transport/HIDTestLog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// One device that keeps every output report and never sends anything.
class TRecordingBackend final : public THIDBackend {
public:
    THIDDeviceList Scan(std::uint16_t, std::uint16_t) override {
        THIDDeviceInfo device;
        device.SymLink = "recording:0";
        device.VID = THIDConnector::ModuleVID;
        device.PID = THIDConnector::ModulePID;
        return {device};
    }
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo&, bool, std::string&) override {
        return std::make_unique<THandle>(*this);
    }
    std::vector<std::string> Reports() {
        std::scoped_lock lock(m_Mutex);
        return m_Reports;
    }
    std::atomic<int> ReadsStarted{0};

private:
    class THandle final : public THIDDeviceHandle {
    public:
        explicit THandle(TRecordingBackend& _Backend) : m_Backend(_Backend) {}
        // Nothing ever comes: a read waits until the handle is interrupted.
        int Read(std::uint8_t*, std::size_t, int, std::uint32_t&) override {
            ++m_Backend.ReadsStarted;
            std::unique_lock lock(m_Backend.m_Mutex);
            m_Backend.m_Interrupted.wait(lock, [this] { return m_Interrupted; });
            return 0;
        }
        int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t&) override {
            std::scoped_lock lock(m_Backend.m_Mutex);
            m_Backend.m_Reports.push_back(HexFromBytes(_Buffer, _Size));
            return static_cast<int>(_Size);
        }
        void Interrupt() override {
            {
                std::scoped_lock lock(m_Backend.m_Mutex);
                m_Interrupted = true;
            }
            m_Backend.m_Interrupted.notify_all();
        }

    private:
        TRecordingBackend& m_Backend;
        bool m_Interrupted = false; // guarded by the backend's mutex
    };

    std::mutex m_Mutex; // guards m_Reports and the handles' interrupt flags
    std::condition_variable m_Interrupted;
    std::vector<std::string> m_Reports;
};

class HIDConnectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHIDBackend(m_Backend);
        m_Connector = std::make_unique<THIDConnector>();
        m_Connector->Open(TConnectorConfig());
        // The connector's own thread may be opening the device at the same moment; wait for either.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The deadline bounds the wait, so a connector that never connects fails the assertion
        // below instead of hanging the test.
        while (!m_Connector->IsConnected() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(m_Connector->IsConnected());
    }
    void TearDown() override {
        m_Connector->Close();
        m_Connector.reset();
        SetHIDBackend(nullptr);
    }
    // Declared before the connector and therefore destroyed after it, even when SetUp fails.
    std::shared_ptr<TRecordingBackend> m_Backend = std::make_shared<TRecordingBackend>();
    std::unique_ptr<THIDConnector> m_Connector;
};

struct TReportCase {
    const char* Name;
    std::uint16_t Channel;
    std::string Message;
    std::vector<std::string> Reports;
};

class HIDConnectorReportTest : public HIDConnectorTest, public ::testing::WithParamInterface<TReportCase> {};

// GoogleTest builds a new fixture for each case, so the connector is new and its frame counter
// starts at 1. The expected bytes, CRC included, hold for a first message alone. The reports are
// compared right after Write, which relies on Write having handed them over before it returns.
TEST_P(HIDConnectorReportTest, FirstMessageOfAConnectorIsFramedExactly) {
    m_Connector->Write(GetParam().Channel, GetParam().Message);
    EXPECT_EQ(m_Backend->Reports(), GetParam().Reports);
}

// A report is 5 leading bytes, with the count of stream bytes at index 2, then 60 bytes of stream
// space. PropertyQuery has 24 characters, split into 16 and 8: two frames of 24 bytes, so the
// count is 0x30 = 48 and the last 12 bytes stay zero. SixteenBytes fills one frame exactly, count
// 0x18 = 24, with no empty frame after it. SeventeenBytes needs a second frame with length 1 and
// 15 bytes of padding.
INSTANTIATE_TEST_SUITE_P(Golden, HIDConnectorReportTest,
                         ::testing::Values(TReportCase{"PropertyQuery",
                                                       6,
                                                       "PROP => GATE:CMOD.MOD?\r\n",
                                                       {"000130000055AA0110060050524F50203D3E20474154453A434D"
                                                        "4F12C955AA02080600442E4D4F443F0D0A0000000000"
                                                        "000000C468000000000000000000000000"}},
                                           TReportCase{"SixteenBytes",
                                                       6,
                                                       "0123456789ABCDEF",
                                                       {"000118000055AA01100600303132333435363738394142434445"
                                                        "4676AE0000000000000000000000000000000000000000"
                                                        "00000000000000000000000000000000"}},
                                           TReportCase{"SeventeenBytes",
                                                       6,
                                                       "0123456789ABCDEFG",
                                                       {"000130000055AA01100600303132333435363738394142434445"
                                                        "4676AE55AA020106004700000000000000000000000000"
                                                        "000043BC000000000000000000000000"}},
                                           TReportCase{"StatusRequest",
                                                       4,
                                                       "get status",
                                                       {"000118000055AA010A0400676574207374617475730000000000"
                                                        "002B480000000000000000000000000000000000000000"
                                                        "00000000000000000000000000000000"}}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

void PrintTo(const TReportCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// Takes the byte at index 2 of each report, the number of stream bytes in use, so a test can check
// the packing without comparing contents.
std::vector<int> StreamCounts(const std::vector<std::string>& _Reports) {
    std::vector<int> counts;
    for (const auto& report : _Reports) {
        counts.push_back(BytesFromHex(report).at(2));
    }
    return counts;
}

TEST_F(HIDConnectorTest, ReportsAreFilledToSixtyStreamBytesBeforeTheNextBegins) {
    // 48 characters make 3 frames of 24 bytes, 72 in all: one report with 60 and one with 12. The
    // third frame is thus split across two reports.
    m_Connector->Write(6, std::string(48, 'x'));
    EXPECT_EQ(StreamCounts(m_Backend->Reports()), (std::vector<int>{60, 12}));
    // 80 characters make 5 frames, 120 bytes, which fill two reports. The earlier report with 12
    // bytes isn't topped up: a new message starts a new report.
    m_Connector->Write(6, std::string(80, 'y'));
    EXPECT_EQ(StreamCounts(m_Backend->Reports()), (std::vector<int>{60, 12, 60, 60}));
    m_Connector->Write(6, "");
    EXPECT_EQ(m_Backend->Reports().size(), 4u) << "an empty message sends nothing";
}

// Each one-character message takes one frame and one report, so report index i carries the counter
// of message i + 1. Index 253 holds 254, and index 254 holds 1 again, so 255 and 0 are skipped. In
// the report, index 7 is the counter after the 5 leading bytes and 0x55 0xAA, and index 11 is the
// first data byte.
TEST_F(HIDConnectorTest, TheFrameCounterRunsFromOneToTwoHundredFiftyFourAndAgain) {
    for (int i = 0; i < 254; ++i) {
        m_Connector->Write(6, "a");
    }
    m_Connector->Write(6, "b");
    const auto reports = m_Backend->Reports();
    ASSERT_EQ(reports.size(), 255u);
    EXPECT_EQ(BytesFromHex(reports[253]).at(7), 254);
    EXPECT_EQ(BytesFromHex(reports[254]).at(7), 1);
    EXPECT_EQ(BytesFromHex(reports[254]).at(11), 'b');
}

TEST_F(HIDConnectorTest, AConnectorWaitingForAReportIsDestroyedWithoutBeingClosed) {
    // The device never sends a report: the thread's read ends only because the connector is destroyed.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (m_Backend->ReadsStarted == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(m_Backend->ReadsStarted, 0) << "the connector's thread waits for a report";
    THIDConnector* connector = m_Connector.release();
    auto destroyed = std::make_shared<std::promise<void>>();
    std::future<void> done = destroyed->get_future();
    std::thread([connector, destroyed] {
        delete connector;
        destroyed->set_value();
    }).detach();
    // A destructor that hangs is left behind rather than hanging the whole run.
    ASSERT_EQ(done.wait_for(20s), std::future_status::ready) << "the destructor did not end the read";
    m_Connector = std::make_unique<THIDConnector>();
}

// A device that is there until a write finds it gone: the write fails with 1167 and later scans find
// nothing. Its reads wait until they are interrupted, as a read on a device that is gone but not yet
// seen to be gone would.
class TVanishingBackend final : public THIDBackend {
public:
    THIDDeviceList Scan(std::uint16_t, std::uint16_t) override {
        ++Scans;
        if (Gone) {
            return {};
        }
        THIDDeviceInfo device;
        device.SymLink = "vanishing:0";
        return {device};
    }
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo&, bool, std::string&) override {
        return std::make_unique<THandle>(*this);
    }

    // Atomic, because the test's thread and the connector's own thread may use them at the same
    // time.
    std::atomic<bool> Gone{false};
    std::atomic<int> Scans{0};
    std::atomic<int> ReadsEnded{0};

private:
    class THandle final : public THIDDeviceHandle {
    public:
        explicit THandle(TVanishingBackend& _Backend) : m_Backend(_Backend) {}
        int Read(std::uint8_t*, std::size_t, int, std::uint32_t&) override {
            std::unique_lock lock(m_Mutex);
            m_Interrupted.wait(lock, [this] { return m_Stop; });
            // Counted after the wait, so a value above zero shows that a blocked read was really
            // interrupted.
            ++m_Backend.ReadsEnded;
            return 0;
        }
        int Write(const std::uint8_t*, std::size_t, std::uint32_t& _ErrorCode) override {
            // Set before the error is returned, so a scan that follows the failed write finds
            // nothing and the connector can't come back up during the test.
            m_Backend.Gone = true;
            _ErrorCode = 1167;
            return -1;
        }
        void Interrupt() override {
            {
                std::scoped_lock lock(m_Mutex);
                m_Stop = true;
            }
            m_Interrupted.notify_all();
        }

    private:
        TVanishingBackend& m_Backend;
        std::mutex m_Mutex; // guards m_Stop
        std::condition_variable m_Interrupted;
        bool m_Stop = false;
    };
};

TEST(HIDConnectorLossTest, AWriteThatFindsTheDeviceGoneFailsAndTakesTheLinkDownAtOnce) {
    auto backend = std::make_shared<TVanishingBackend>();
    SetHIDBackend(backend);
    THIDTestLog log;
    // Declared outside the block below, because the listener holds a reference to it and must not
    // outlive it.
    std::atomic<int> stateChanges{0};
    {
        THIDConnector connector;
        connector.SetStateListener([&] { ++stateChanges; });
        connector.Open(TConnectorConfig());
        ASSERT_TRUE(Eventually([&] { return connector.IsConnected(); }));
        // Connecting has already changed the state, so later counts are compared with this value
        // and not with zero.
        const int changesWhileUp = stateChanges;
        EXPECT_GE(changesWhileUp, 1) << "the link came up";

        EXPECT_FALSE(connector.Write(6, "PROP => GATE:CMOD.MOD?\r\n"));
        // Checked without waiting: the listener must have been called by the time Write returns.
        // The link itself goes down later, on the connector's thread, which is why the next check
        // waits.
        EXPECT_GT(stateChanges, changesWhileUp) << "the failure is told at once";
        // Nothing but the failed write tells the thread, which waits for a report that never comes.
        EXPECT_TRUE(Eventually([&] { return !connector.IsConnected(); }));
        EXPECT_TRUE(connector.ConnectionFailed());
        EXPECT_GE(backend->ReadsEnded, 1);
        EXPECT_GE(stateChanges, changesWhileUp + 2) << "failed, then down";
        connector.Close();
    }
    SetHIDBackend(nullptr);
    const auto entries = log.Entries();
    // Counts this one entry instead of comparing the whole log, so other entries don't matter, but
    // the failed write must be logged exactly once.
    EXPECT_EQ(std::count(entries.begin(), entries.end(),
                         THIDLogEntry{"ltError", "WriteToHID (HID.Connector)", "ErrorCode = 1167"}),
              1);
}

} // namespace
