/*
 * Tests TSimulatedHIDBackend through THIDControl with a device that lives in the test itself. The
 * test feeds and unplugs TFakeReportDevice from its own thread while reads may wait in another, so
 * a mutex guards the reports and a condition variable wakes the reader. Scans, reports in both
 * directions, unplugging and the ending of a waiting read are covered.
 */
#include "transport/SimulatedHIDBackend.h"

#include "transport/HIDControl.h"
#include "transport/HIDTestLog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>
#include <mutex>

namespace {

// An in-process device that the test plugs, unplugs and feeds with input reports.
class TFakeReportDevice final : public THIDReportDevice {
public:
    bool IsPlugged() const override { return m_Plugged; }

    // Keeps the report even when unplugged; only the return value tells that it did not get
    // through.
    bool WriteReport(const THIDBuffer& _Report) override {
        std::scoped_lock lock(m_Mutex);
        m_Written.push_back(_Report);
        return m_Plugged;
    }

    TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout,
                           std::stop_token _Stop) override {
        std::unique_lock lock(m_Mutex);
        // Wakes for a report, for unplugging, for a stop request or when the time is up. The stop
        // token is handed to the wait itself, so a stop needs no notify from this class.
        m_Changed.wait_for(lock, _Stop, _Timeout, [this] { return !m_Plugged || !m_Input.empty(); });
        // The order of the checks is the order of precedence: a stop wins over an unplugged
        // device, and that over reports still queued.
        if (_Stop.stop_requested()) {
            return rsCancelled;
        }
        if (!m_Plugged) {
            return rsUnplugged;
        }
        if (m_Input.empty()) {
            return rsTimeout;
        }
        _Report = m_Input.front();
        m_Input.pop_front();
        return rsReport;
    }

    void Send(const THIDBuffer& _Report) {
        {
            std::scoped_lock lock(m_Mutex);
            m_Input.push_back(_Report);
        }
        m_Changed.notify_all();
    }

    void SetPlugged(bool _Plugged) {
        {
            // The flag is atomic, yet it must change under the mutex: otherwise the change could
            // fall between the reader's check and its going to sleep, and the notify would be
            // missed.
            std::scoped_lock lock(m_Mutex);
            m_Plugged = _Plugged;
        }
        m_Changed.notify_all();
    }

    std::deque<THIDBuffer> Written() {
        std::scoped_lock lock(m_Mutex);
        return m_Written;
    }

private:
    // Atomic because IsPlugged reads it without taking the mutex.
    std::atomic<bool> m_Plugged{true};
    std::mutex m_Mutex; // guards the reports both ways
    std::condition_variable_any m_Changed;
    std::deque<THIDBuffer> m_Input;
    std::deque<THIDBuffer> m_Written;
};

class HIDSimulatedBackendTest : public ::testing::Test {
protected:
    // Declared before the control, so it outlives the backend. It holds a mutex and cannot be
    // copied, so the backend works on this very object.
    TFakeReportDevice m_Device;
    THIDControl m_Control{std::make_shared<TSimulatedHIDBackend>(m_Device)};

    THIDDeviceList Scan(std::uint16_t _VID = 0x04D8, std::uint16_t _PID = 0x0054) {
        THIDDeviceList devices(1); // a stale entry the scan must replace
        devices[0].SymLink = "stale";
        m_Control.ScanForHIDdevices(devices, _VID, _PID);
        return devices;
    }
};

struct TScanCase {
    const char* Name;
    bool Plugged;
    std::uint16_t VID;
    std::uint16_t PID;
    bool Listed;
};

void PrintTo(const TScanCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class HIDSimulatedBackendScanTest : public HIDSimulatedBackendTest,
                                    public ::testing::WithParamInterface<TScanCase> {};

TEST_P(HIDSimulatedBackendScanTest, ListsThePluggedModuleForItsIdsOrForAnyDevice) {
    const TScanCase& c = GetParam();
    m_Device.SetPlugged(c.Plugged);
    const THIDDeviceList devices = Scan(c.VID, c.PID);
    ASSERT_EQ(devices.size(), c.Listed ? 1u : 0u);
    if (c.Listed) {
        EXPECT_EQ(devices[0].SymLink, "simulated:0");
        EXPECT_EQ(devices[0].VID, 0x04D8);
        EXPECT_EQ(devices[0].PID, 0x0054);
        EXPECT_EQ(devices[0].BufferSize, 65);
        // A device that is only listed is not open yet and has no handle.
        EXPECT_EQ(devices[0].Handle, -1);
    }
}

// 0 stands for any device only when both ids are 0: the vendor id with product 0 finds nothing.
INSTANTIATE_TEST_SUITE_P(HID, HIDSimulatedBackendScanTest,
                         ::testing::Values(TScanCase{"ModuleIds", true, 0x04D8, 0x0054, true},
                                           TScanCase{"AnyDevice", true, 0, 0, true},
                                           TScanCase{"OtherProduct", true, 0x04D8, 0x0055, false},
                                           TScanCase{"VendorOnly", true, 0x04D8, 0, false},
                                           TScanCase{"UnpluggedModuleIds", false, 0x04D8, 0x0054, false},
                                           TScanCase{"UnpluggedAnyDevice", false, 0, 0, false}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(HIDSimulatedBackendTest, ReportsTravelBothWaysWhilePlugged) {
    // at(0) throws if the scan found nothing, which fails the test instead of reading past an
    // empty list.
    ASSERT_TRUE(m_Control.OpendHID(Scan().at(0)));
    THIDBuffer input{};
    // Sets the first and the last byte behind the id, so a report that is shifted or cut short is
    // noticed.
    input[1] = 0x01;
    input[64] = 0xEE;
    m_Device.Send(input);
    THIDBuffer buffer{};
    std::uint32_t errorCode = 0;
    ASSERT_TRUE(m_Control.ReadHID(buffer, errorCode));
    EXPECT_EQ(buffer, input);

    THIDBuffer output{};
    output.fill(0x5A);
    ASSERT_TRUE(m_Control.WriteHID(output, errorCode));
    // The report was filled with 0x5A throughout, but it reaches the device with 0 in the id byte.
    output[0] = 0;
    EXPECT_EQ(m_Device.Written(), std::deque<THIDBuffer>{output});
}

TEST_F(HIDSimulatedBackendTest, AnUnpluggedDeviceIsNotConnectedUntilPluggedInAgain) {
    THIDTestLog log;
    ASSERT_TRUE(m_Control.OpendHID(Scan().at(0)));
    m_Device.SetPlugged(false);
    THIDBuffer buffer{};
    std::uint32_t errorCode = 0;
    EXPECT_FALSE(m_Control.ReadHID(buffer, errorCode));
    EXPECT_EQ(errorCode, THIDControl::ErrorDeviceNotConnected);
    EXPECT_FALSE(m_Control.WriteHID(buffer, errorCode));
    EXPECT_EQ(errorCode, THIDControl::ErrorDeviceNotConnected);
    m_Control.CloseHID();
    THIDDeviceInfo device;
    // Written by hand, because a scan lists nothing while the device is unplugged.
    device.SymLink = "simulated:0";
    EXPECT_FALSE(m_Control.OpendHID(device));
    EXPECT_NE(m_Control.LastOpenProblem(), "");

    m_Device.SetPlugged(true);
    ASSERT_TRUE(m_Control.OpendHID(Scan().at(0)));
    // A report of nothing but zeros is still a report and must make the read succeed.
    m_Device.Send(THIDBuffer{});
    EXPECT_TRUE(m_Control.ReadHID(buffer, errorCode));
    const auto entries = log.Entries();
    // Counts this one entry instead of comparing the whole log, so other entries do not matter. Of
    // the two reads only the one while unplugged failed, hence 1.
    EXPECT_EQ(std::count(entries.begin(), entries.end(),
                         THIDLogEntry{"ltInfo", "ReadHID (HIDControl)", "Unsuccessful."}),
              1);
}

TEST_F(HIDSimulatedBackendTest, AReadWaitsForAReportUntilTheControlIsInterruptedOrClosed) {
    ASSERT_TRUE(m_Control.OpendHID(Scan().at(0)));
    // Starts a read without a wait limit in a thread of its own and returns its future. Nothing is
    // sent in this test, so only an interrupt or a closing can end it.
    const auto read = [this] {
        return std::async(std::launch::async, [this] {
            THIDBuffer buffer{};
            std::uint32_t errorCode = 12345;
            const bool result = m_Control.ReadHID(buffer, errorCode);
            return std::make_pair(result, errorCode);
        });
    };
    auto interrupted = read();
    // The read may not have started yet; it must end even if the interrupt comes first.
    m_Control.InterruptRead();
    ASSERT_EQ(interrupted.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(interrupted.get(), std::make_pair(false, std::uint32_t{0}));

    // Opens again without a CloseHID in between, so an interrupted control can be reopened
    // directly.
    ASSERT_TRUE(m_Control.OpendHID(Scan().at(0)));
    auto closed = read();
    m_Control.CloseHID();
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Closing from this side gives error code 0 like an interrupt; ErrorDeviceNotConnected is kept
    // for a device that is gone.
    EXPECT_EQ(closed.get(), std::make_pair(false, std::uint32_t{0}));
    EXPECT_TRUE(m_Device.IsPlugged());
}

} // namespace
