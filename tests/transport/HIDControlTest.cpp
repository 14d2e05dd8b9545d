/*
 * Tests THIDControl, which holds one read handle and one write handle, against a backend whose
 * reads, writes and interrupts are functions supplied by the test. The control passes a call to
 * its handle, the handle runs the script, and the test then checks the result, the error code and
 * the log entries. Atomic counters in the backend show how many handles are open and whether one
 * was closed during a read. Tests with a second thread use a promise to learn that a read has
 * begun and a gate to decide when it ends.
 */
#include "transport/HIDControl.h"

#include "transport/HIDTestLog.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

namespace {

using TReadScript = std::function<int(std::uint8_t*, std::size_t, int, std::uint32_t&)>;
using TWriteScript = std::function<int(const std::uint8_t*, std::size_t, std::uint32_t&)>;

// A backend whose handles do what the test scripts, and which notes how they are used.
class TScriptedBackend final : public THIDBackend {
public:
    // By default a read brings nothing and a write takes everything, so a test scripts just the
    // calls it is about.
    TReadScript OnRead = [](std::uint8_t*, std::size_t, int, std::uint32_t&) { return 0; };
    TWriteScript OnWrite = [](const std::uint8_t*, std::size_t _Size, std::uint32_t&) {
        return static_cast<int>(_Size);
    };
    std::function<void()> OnInterrupt = [] {};
    bool RefuseWriteHandle = false;

    // Atomic, since a read can run on a second thread while the test's thread writes, closes or
    // looks at the counts.
    std::atomic<int> OpenHandles{0};
    std::atomic<int> ReadsInProgress{0};
    std::atomic<bool> ClosedDuringRead{false};

    THIDDeviceList Scan(std::uint16_t, std::uint16_t) override { return {}; }

    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo&, bool _ForWriting,
                                           std::string& _Problem) override {
        // Only the write handle is refused. The read handle can still be opened, so a test can see
        // whether it is given back.
        if (_ForWriting && RefuseWriteHandle) {
            _Problem = "the write handle is refused";
            return nullptr;
        }
        return std::make_unique<THandle>(*this);
    }

private:
    class THandle final : public THIDDeviceHandle {
    public:
        // Counted up here and down in the destructor, so OpenHandles is the number of handles
        // alive at the moment.
        explicit THandle(TScriptedBackend& _Backend) : m_Backend(_Backend) { ++m_Backend.OpenHandles; }
        ~THandle() override {
            // Looks at reads on the whole backend, so destroying the write handle during a read is
            // noticed too.
            if (m_Backend.ReadsInProgress > 0) {
                m_Backend.ClosedDuringRead = true;
            }
            --m_Backend.OpenHandles;
        }
        int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs,
                 std::uint32_t& _ErrorCode) override {
            // Raised before the script runs, so a read that blocks in its script counts as in
            // progress for the whole time.
            ++m_Backend.ReadsInProgress;
            const int result = m_Backend.OnRead(_Buffer, _Size, _TimeoutMs, _ErrorCode);
            --m_Backend.ReadsInProgress;
            return result;
        }
        int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) override {
            return m_Backend.OnWrite(_Buffer, _Size, _ErrorCode);
        }
        void Interrupt() override { m_Backend.OnInterrupt(); }

    private:
        TScriptedBackend& m_Backend;
    };
};

// Lets a scripted read wait on the reading thread until the test releases it.
class TGate {
public:
    // The gate stays open once opened, so a wait that begins afterwards returns at once and the
    // order of the two threads doesn't matter.
    void Open() {
        {
            std::scoped_lock lock(m_Mutex);
            m_Open = true;
        }
        m_Changed.notify_all();
    }
    void WaitOpen() {
        std::unique_lock lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Open; });
    }
    // False when the gate stayed shut for _Patience.
    bool WaitOpenFor(std::chrono::milliseconds _Patience) {
        std::unique_lock lock(m_Mutex);
        // Returns the state of the gate at the end of the wait, so a gate opened just as the time
        // runs out still counts as open.
        return m_Changed.wait_for(lock, _Patience, [this] { return m_Open; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Open = false;
};

// Byte i is _First + i, cut to 8 bits. The 65 values differ from one another, so a shifted or
// swapped byte shows up in a comparison. From 0x80 the last byte is 0x80 + 64 = 0xC0.
THIDBuffer NumberedReport(std::uint8_t _First) {
    THIDBuffer report{};
    for (std::size_t i = 0; i < report.size(); ++i) {
        report[i] = static_cast<std::uint8_t>(_First + i);
    }
    return report;
}

// What closing an open control logs, the read handle before the write handle. Tests append these
// to the entries they expect from the call itself.
const THIDLogEntry CloseEntries[] = {{"ltInfo", "CloseHID (HIDControl)", "Close read handle.."},
                                     {"ltInfo", "CloseHID (HIDControl)", "Read handle closed."},
                                     {"ltInfo", "CloseHID (HIDControl)", "Close write handle.."},
                                     {"ltInfo", "CloseHID (HIDControl)", "Write handle closed."}};

// The order of the members matters: the control is built from the backend, so the backend comes
// first. Destruction runs the other way, so the control goes while the log and the backend still
// exist.
class HIDControlTest : public ::testing::Test {
protected:
    THIDTestLog m_Log;
    std::shared_ptr<TScriptedBackend> m_Backend = std::make_shared<TScriptedBackend>();
    THIDControl m_Control{m_Backend};

    // A failed assertion leaves only this helper, not the test that called it.
    void Open() { ASSERT_TRUE(m_Control.OpendHID(THIDDeviceInfo{})); }
};

struct TReadCase {
    const char* Name;
    int Count;                 // what the backend's read returns
    std::uint32_t BackendCode; // and the code it gives with -1
    bool Result;
    std::uint32_t ErrorCode;
    std::vector<THIDLogEntry> Log;
};

// Shows the name of the case in a failure message instead of its raw bytes.
void PrintTo(const TReadCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class HIDControlReadTest : public HIDControlTest, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(HIDControlReadTest, OnlyAWholeReportIsAcceptedAndErrorsKeepTheirCode) {
    const TReadCase& c = GetParam();
    m_Backend->OnRead = [&c](std::uint8_t* _Buffer, std::size_t _Size, int, std::uint32_t& _ErrorCode) {
        const THIDBuffer report = NumberedReport(0);
        // Copies as many bytes as the case claims to have read: 64 for ShortReport, and none for
        // -1, which would become a huge size if it were converted without the lower bound of 0.
        std::copy_n(report.begin(), std::min<std::size_t>(_Size, std::max(c.Count, 0)), _Buffer);
        _ErrorCode = c.BackendCode;
        return c.Count;
    };
    Open();
    THIDBuffer buffer{};
    // A value no case expects, so the check below fails if ReadHID leaves the code untouched.
    std::uint32_t errorCode = 12345;
    EXPECT_EQ(m_Control.ReadHID(buffer, errorCode), c.Result);
    EXPECT_EQ(errorCode, c.ErrorCode);
    // The contents are compared after a successful read alone; a failed one promises nothing here
    // about the buffer.
    if (c.Result) {
        EXPECT_EQ(buffer, NumberedReport(0)) << "report id first, as the device sent it";
    }
    // Closed before the log is compared, so its four entries always follow those of the read.
    m_Control.CloseHID();
    std::vector<THIDLogEntry> expected = c.Log;
    expected.insert(expected.end(), std::begin(CloseEntries), std::end(CloseEntries));
    EXPECT_EQ(m_Log.Entries(), expected);
}

// Just 65 of 65 bytes succeed. Zero bytes is no error and logs nothing, 64 bytes fails with code 0
// but logs the count, and -1 passes the backend's code on, whatever it is.
INSTANTIATE_TEST_SUITE_P(
    HID, HIDControlReadTest,
    ::testing::Values(
        TReadCase{"WholeReport", 65, 0, true, 0, {}}, TReadCase{"NothingInTime", 0, 0, false, 0, {}},
        TReadCase{"ShortReport",
                  64,
                  0,
                  false,
                  0,
                  {{"ltInfo", "ReadHID (HIDControl)", "Number of byte read (req 65) = 64"}}},
        TReadCase{"DeviceGone", -1, 1167, false, 1167, {{"ltInfo", "ReadHID (HIDControl)", "Unsuccessful."}}},
        TReadCase{"OtherError", -1, 31, false, 31, {{"ltInfo", "ReadHID (HIDControl)", "Unsuccessful."}}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

struct TWriteCase {
    const char* Name;
    // The real results are -1 and above, which leaves -2 free to mark the case that throws.
    int Count; // what the backend's write returns; below -1: it throws
    std::uint32_t BackendCode;
    bool Result;
    std::uint32_t ErrorCode;
    std::vector<THIDLogEntry> Log;
};

void PrintTo(const TWriteCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class HIDControlWriteTest : public HIDControlTest, public ::testing::WithParamInterface<TWriteCase> {};

TEST_P(HIDControlWriteTest, TheReportGoesWithIdZeroAndOnlyAllBytesCountAsWritten) {
    const TWriteCase& c = GetParam();
    THIDBuffer sent{};
    m_Backend->OnWrite = [&](const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) {
        EXPECT_EQ(_Size, sent.size());
        // The copy is made before the script may throw, so the bytes can be checked in the
        // Exception case as well.
        std::copy_n(_Buffer, std::min(_Size, sent.size()), sent.begin());
        if (c.Count < -1) {
            throw std::runtime_error("the cable is on fire");
        }
        _ErrorCode = c.BackendCode;
        return c.Count;
    };
    Open();
    std::uint32_t errorCode = 12345;
    EXPECT_EQ(m_Control.WriteHID(NumberedReport(0x80), errorCode), c.Result);
    EXPECT_EQ(errorCode, c.ErrorCode);
    THIDBuffer expectedReport = NumberedReport(0x80);
    // The report handed in begins with 0x80, so a zero here can only come from WriteHID, which
    // puts the report id in the first byte and leaves the other 64 as they are.
    expectedReport[0] = 0;
    EXPECT_EQ(sent, expectedReport);
    EXPECT_TRUE(m_Control.IsOpened()) << "a failed write leaves the device to the connector";
    m_Control.CloseHID();
    std::vector<THIDLogEntry> expected = c.Log;
    expected.insert(expected.end(), std::begin(CloseEntries), std::end(CloseEntries));
    EXPECT_EQ(m_Log.Entries(), expected);
}

// A short write and a failed one log nothing, unlike their counterparts when reading. An exception
// from the backend doesn't reach the caller: it becomes a false result with code 0 and one error
// entry holding its text.
INSTANTIATE_TEST_SUITE_P(
    HID, HIDControlWriteTest,
    ::testing::Values(
        TWriteCase{"AllBytes", 65, 0, true, 0, {}}, TWriteCase{"ShortWrite", 64, 0, false, 0, {}},
        TWriteCase{"DeviceGone", -1, 1167, false, 1167, {}},
        TWriteCase{
            "Exception", -2, 0, false, 0, {{"ltError", "WriteHID (HIDControl)", "the cable is on fire"}}}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

// The control is never opened here. Both calls must still set the code to 0, so the caller doesn't
// take an old value for a device error.
TEST_F(HIDControlTest, AClosedControlReadsAndWritesNothing) {
    THIDBuffer buffer{};
    std::uint32_t errorCode = 12345;
    EXPECT_FALSE(m_Control.ReadHID(buffer, errorCode));
    EXPECT_EQ(errorCode, 0u);
    errorCode = 12345;
    EXPECT_FALSE(m_Control.WriteHID(buffer, errorCode));
    EXPECT_EQ(errorCode, 0u);
}

TEST_F(HIDControlTest, OpeningNeedsBothHandlesAndLeavesNoneOpenOtherwise) {
    m_Backend->RefuseWriteHandle = true;
    EXPECT_FALSE(m_Control.OpendHID(THIDDeviceInfo{}));
    EXPECT_FALSE(m_Control.IsOpened());
    // The read handle opened without its partner must be gone again, otherwise the count would be
    // 1.
    EXPECT_EQ(m_Backend->OpenHandles, 0);
    EXPECT_EQ(m_Control.LastOpenProblem(), "the write handle is refused");

    m_Backend->RefuseWriteHandle = false;
    EXPECT_TRUE(m_Control.OpendHID(THIDDeviceInfo{}));
    EXPECT_TRUE(m_Control.IsOpened());
    EXPECT_EQ(m_Backend->OpenHandles, 2);
    // A successful open clears the message of the failed one before it.
    EXPECT_EQ(m_Control.LastOpenProblem(), "");
}

// Three closes but one set of entries: the first has nothing open yet, and the last finds the
// handles already gone.
TEST_F(HIDControlTest, ClosingLogsEachHandleOnceAndAClosedControlLogsNothing) {
    m_Control.CloseHID();
    Open();
    m_Control.CloseHID();
    m_Control.CloseHID();
    EXPECT_FALSE(m_Control.IsOpened());
    EXPECT_EQ(m_Backend->OpenHandles, 0);
    EXPECT_EQ(m_Log.Entries(), std::vector<THIDLogEntry>(std::begin(CloseEntries), std::end(CloseEntries)));
}

// The scripted read blocks until the gate opens, and only Interrupt opens it. CloseHID therefore
// has to interrupt the read first, let it return, and destroy the handles after that.
TEST_F(HIDControlTest, CloseWakesTheReadInProgressAndClosesOnceItHasEnded) {
    TGate interrupted;
    std::promise<void> readStarted;
    std::atomic<bool> woken{false};
    std::atomic<int> timeout{0};
    m_Backend->OnInterrupt = [&] { interrupted.Open(); };
    m_Backend->OnRead = [&](std::uint8_t*, std::size_t, int _TimeoutMs, std::uint32_t&) {
        timeout = _TimeoutMs;
        // A promise can be fulfilled only once, so this script serves a single read.
        readStarted.set_value();
        // The limit turns a missing interrupt into a failed check of woken instead of a test that
        // hangs.
        woken = interrupted.WaitOpenFor(std::chrono::seconds(10));
        return 0;
    };
    Open();
    std::thread reader([this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        m_Control.ReadHID(buffer, errorCode);
    });
    // Without this wait the control could be closed before the read had begun, and nothing would
    // be interrupted.
    readStarted.get_future().wait();
    m_Control.CloseHID();
    reader.join();
    EXPECT_EQ(timeout, THIDDeviceHandle::WaitForever) << "a read waits for a report, however long";
    EXPECT_TRUE(woken) << "closing ended the read instead of waiting for it";
    EXPECT_FALSE(m_Backend->ClosedDuringRead);
    EXPECT_EQ(m_Backend->OpenHandles, 0);
}

TEST_F(HIDControlTest, AnInterruptedReadEndsWithoutAnErrorAndLeavesTheDeviceOpen) {
    std::atomic<int> interrupts{0};
    m_Backend->OnInterrupt = [&] { ++interrupts; };
    m_Backend->OnRead = [&](std::uint8_t*, std::size_t, int, std::uint32_t&) { return 0; };
    Open();
    m_Control.InterruptRead();
    // The control has two handles open, so a count of 1 means the write handle wasn't interrupted.
    EXPECT_EQ(interrupts, 1) << "the read handle only";
    THIDBuffer buffer{};
    std::uint32_t errorCode = 12345;
    EXPECT_FALSE(m_Control.ReadHID(buffer, errorCode));
    EXPECT_EQ(errorCode, 0u);
    EXPECT_TRUE(m_Control.IsOpened());
    m_Control.CloseHID(); // while the counter the backend's script adds to still exists
}

// The write is made while the read is blocked at the gate, which opens only after the write has
// returned. If reading and writing shared one lock, the write would wait for a read that nobody
// releases.
TEST_F(HIDControlTest, AWaitingReadDoesNotHoldUpAWrite) {
    TGate releaseRead;
    std::promise<void> readStarted;
    m_Backend->OnRead = [&](std::uint8_t*, std::size_t, int, std::uint32_t&) {
        readStarted.set_value();
        releaseRead.WaitOpen();
        return 0;
    };
    // Starts at -1, so a write that never reached the backend can't be mistaken for one that found
    // no read running.
    std::atomic<int> readsDuringWrite{-1};
    m_Backend->OnWrite = [&](const std::uint8_t*, std::size_t _Size, std::uint32_t&) {
        readsDuringWrite = m_Backend->ReadsInProgress.load();
        return static_cast<int>(_Size);
    };
    Open();
    std::thread reader([this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        m_Control.ReadHID(buffer, errorCode);
    });
    readStarted.get_future().wait();
    std::uint32_t errorCode = 0;
    EXPECT_TRUE(m_Control.WriteHID(THIDBuffer{}, errorCode));
    releaseRead.Open();
    // Joined before the gate and the promise go out of scope, since the read script uses both by
    // reference.
    reader.join();
    EXPECT_EQ(readsDuringWrite, 1);
}

} // namespace
