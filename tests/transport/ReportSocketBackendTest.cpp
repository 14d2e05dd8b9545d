/*
 * Tests TReportSocketBackend through THIDControl, and once through THIDConnector, over a real Unix
 * socket in a temporary folder. TTestReportServer plays the device and acts only when the test
 * calls it, so a test decides when connections are taken, bytes sent and the link dropped. The
 * main rules checked are that reports arrive whole, that a lost link is told apart from a read
 * that merely ended, and that a scan and the opening after it share one connection. A test has to
 * close the client side before it collects what was sent with ReceiveUntilClosed.
 */
#include "transport/ReportSocketBackend.h"

#include "support/ScriptedRelayServer.h"
#include "support/TempFolder.h"
#include "transport/HIDConnector.h"
#include "transport/HIDControl.h"
#include "transport/HIDTestLog.h"

#include <algorithm>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// The device end of a report socket, driven step by step from the test's thread.
class TTestReportServer {
public:
    explicit TTestReportServer(const std::string& _Path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and the copy leaves out its last byte, so the path stays
        // terminated.
        std::strncpy(address.sun_path, _Path.c_str(), sizeof address.sun_path - 1);
        // Non-blocking, so that the accept loops end as soon as no connection is waiting. Accepted
        // sockets do not inherit this on Linux and do block.
        m_Listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_Listener < 0 ||
            ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_Listener, 8) != 0) {
            throw std::runtime_error(std::string("test server: ") + std::strerror(errno));
        }
    }
    ~TTestReportServer() {
        CloseClient();
        StopListening();
    }
    TTestReportServer(const TTestReportServer&) = delete;
    TTestReportServer& operator=(const TTestReportServer&) = delete;

    // Takes every connection made so far and keeps the last one, the opened device's; returns how many.
    int AcceptPending() {
        // A connect on a Unix stream socket succeeds once the connection is queued at the
        // listener. After a finished opening or scan it is therefore already here, and no waiting
        // is needed.
        int count = 0;
        for (int client; (client = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++count) {
            // Closes the connection kept before, also one from an earlier call, so only the newest
            // stays open.
            CloseClient();
            m_Client = client;
            const timeval patience{10, 0}; // a test that goes wrong fails instead of hanging
            ::setsockopt(m_Client, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        }
        return count;
    }

    // As a device that serves one host at a time: the first connection is kept, every later one is shut
    // out at once. Returns how many were shut out.
    int AcceptFirstOnly() {
        int refused = 0;
        for (int client; (client = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            // m_Client outlasts the call: once a connection is held, a later call shuts out and
            // counts all that it finds.
            if (m_Client >= 0) {
                ::close(client);
                ++refused;
            } else {
                m_Client = client;
            }
        }
        return refused;
    }

    void Send(const std::vector<std::uint8_t>& _Bytes) {
        // MSG_NOSIGNAL turns a closed peer into a failed send; otherwise SIGPIPE would end the
        // whole test program. The assertion leaves only this method, not the test that called it.
        ASSERT_EQ(::send(m_Client, _Bytes.data(), _Bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(_Bytes.size()));
    }

    // Everything the client sends until it closes the connection.
    std::vector<std::uint8_t> ReceiveUntilClosed() {
        std::vector<std::uint8_t> bytes;
        std::uint8_t chunk[256];
        // Ends with 0 when the client has closed, and with -1 on an error or when the receive
        // time-out set by AcceptPending runs out; what came until then is returned.
        for (ssize_t count; (count = ::recv(m_Client, chunk, sizeof chunk, 0)) > 0;) {
            bytes.insert(bytes.end(), chunk, chunk + count);
        }
        return bytes;
    }

    void CloseClient() {
        if (m_Client >= 0) {
            ::close(m_Client);
            // Marks the client as gone, so that the destructor may call this again and
            // AcceptFirstOnly takes the next connection.
            m_Client = -1;
        }
    }

    // Leaves the socket file behind with nobody listening.
    void StopListening() {
        if (m_Listener >= 0) {
            ::close(m_Listener);
            m_Listener = -1;
        }
    }

private:
    int m_Listener = -1;
    int m_Client = -1;
};

// Gives whole reports with counting bytes, so a lost, doubled or shifted byte shows up. Two
// reports are the 130 bytes 1 to 130, the second starting with 66; after 255 the count goes on
// with 0.
std::vector<std::uint8_t> Reports(std::size_t _Count) {
    std::vector<std::uint8_t> bytes(_Count * sizeof(THIDBuffer));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

class HIDReportSocketTest : public ::testing::Test {
protected:
    // The server's bytes are in the socket before the test reads, so a read that waits this long for a
    // report has found none.
    static constexpr int ShortWaitMs = 50;

    // The order of the members matters: m_Path is built from the folder and m_Control from the
    // path, and the folder is the last of them to be destroyed.
    TTempFolder m_Folder;
    const std::string m_Path = (m_Folder.Path() / "device.sock").string();
    // Made before a test starts its server, which works because the backend connects only when
    // scanning or opening.
    THIDControl m_Control{std::make_shared<TReportSocketBackend>(m_Path)};

    // Enough to open the socket without a scan before it.
    THIDDeviceInfo Device() const {
        THIDDeviceInfo device;
        device.SymLink = m_Path;
        return device;
    }
    void OpenOn(TTestReportServer& _Server) {
        ASSERT_TRUE(m_Control.OpendHID(Device())) << m_Control.LastOpenProblem();
        // Besides checking the count, this makes the new connection the one the server sends and
        // receives on, so it has to come before any Send.
        ASSERT_EQ(_Server.AcceptPending(), 1) << "the read and the write handle share one connection";
    }
    // Reads until a short wait brings nothing; every report read is appended to _Received.
    void ReadAvailable(std::vector<std::uint8_t>& _Received) {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        // A read without a report is false both after the wait and after a lost connection. Only
        // the error code tells them apart, which is why it must be 0 after the loop.
        while (m_Control.ReadHID(buffer, errorCode, ShortWaitMs)) {
            _Received.insert(_Received.end(), buffer.begin(), buffer.end());
        }
        EXPECT_EQ(errorCode, 0u);
    }
};

// ssStale means a socket file that is still there although its listener is closed, so that the
// path exists but a connection is refused.
enum TServerState { ssNone, ssListening, ssStale };

struct TSocketScanCase {
    const char* Name;
    TServerState Server;
    std::uint16_t VID;
    std::uint16_t PID;
    bool Listed;
};

class HIDReportSocketScanTest : public HIDReportSocketTest,
                                public ::testing::WithParamInterface<TSocketScanCase> {};

TEST_P(HIDReportSocketScanTest, TheDeviceIsPresentWhenAConnectionSucceeds) {
    const TSocketScanCase& c = GetParam();
    std::unique_ptr<TTestReportServer> server;
    if (c.Server != ssNone) {
        server = std::make_unique<TTestReportServer>(m_Path);
    }
    if (c.Server == ssStale) {
        server->StopListening();
    }
    // Two empty entries to start with, so the sizes checked below also show that the scan replaces
    // the list.
    THIDDeviceList devices(2);
    m_Control.ScanForHIDdevices(devices, c.VID, c.PID);
    ASSERT_EQ(devices.size(), c.Listed ? 1u : 0u);
    if (c.Listed) {
        EXPECT_EQ(devices[0].SymLink, m_Path);
        // The device reports its own ids even when the scan asked with 0 and 0 for any device.
        EXPECT_EQ(devices[0].VID, 0x04D8);
        EXPECT_EQ(devices[0].PID, 0x0054);
        EXPECT_EQ(devices[0].BufferSize, 65);
        EXPECT_NE(devices[0].ProductString, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    HID, HIDReportSocketScanTest,
    ::testing::Values(TSocketScanCase{"NoServer", ssNone, 0x04D8, 0x0054, false},
                      TSocketScanCase{"Listening", ssListening, 0x04D8, 0x0054, true},
                      TSocketScanCase{"ListeningAnyDevice", ssListening, 0, 0, true},
                      TSocketScanCase{"ListeningOtherIds", ssListening, 0x1234, 0x0054, false},
                      TSocketScanCase{"StaleSocketFile", ssStale, 0x04D8, 0x0054, false}),
    [](const auto& _Info) { return std::string(_Info.param.Name); });

void PrintTo(const TSocketScanCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

// The pieces must add up to a multiple of 65, because the test makes only whole reports from their
// sum.
struct TDeliveryCase {
    const char* Name;
    std::vector<std::size_t> Pieces; // how the server cuts the stream of reports
};

void PrintTo(const TDeliveryCase& _Case, std::ostream* _Out) {
    *_Out << _Case.Name;
}

class HIDReportSocketDeliveryTest : public HIDReportSocketTest,
                                    public ::testing::WithParamInterface<TDeliveryCase> {};

TEST_P(HIDReportSocketDeliveryTest, AReportIsReadOnlyWholeAndPartsWaitForTheRest) {
    const auto& pieces = GetParam().Pieces;
    TTestReportServer server(m_Path);
    OpenOn(server);
    const std::vector<std::uint8_t> stream =
        Reports(std::accumulate(pieces.begin(), pieces.end(), std::size_t{0}) / 65);
    std::vector<std::uint8_t> received;
    std::size_t offset = 0;
    for (const std::size_t piece : pieces) {
        server.Send(std::vector<std::uint8_t>(stream.begin() + offset, stream.begin() + offset + piece));
        offset += piece;
        ReadAvailable(received);
        // The integer division rounds down to whole reports. With the pieces 97 and 33, 97 / 65 *
        // 65 gives 65 bytes after the first piece, and the 32 left over wait; after the second
        // piece all 130 are there.
        EXPECT_EQ(received.size(), offset / 65 * 65) << "after " << offset << " bytes";
    }
    EXPECT_EQ(received, stream);
}

INSTANTIATE_TEST_SUITE_P(HID, HIDReportSocketDeliveryTest,
                         ::testing::Values(TDeliveryCase{"WholeReport", {65}},
                                           TDeliveryCase{"TwoPieces", {30, 35}},
                                           TDeliveryCase{"OneByteThenTheRest", {1, 64}},
                                           TDeliveryCase{"TwoReportsAtOnce", {130}},
                                           TDeliveryCase{"ReportAndAHalfThenTheRest", {97, 33}}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

TEST_F(HIDReportSocketTest, EachWriteSendsExactlyOneReportWithIdZero) {
    TTestReportServer server(m_Path);
    OpenOn(server);
    std::vector<std::uint8_t> expected;
    for (const std::uint8_t fill : {0xA5, 0x3C}) {
        THIDBuffer report{};
        // Fills the id byte as well, so the 0 expected in its place must come from the code under
        // test.
        report.fill(fill);
        // A value no success would leave behind: the 0 checked below must have been set by the
        // write.
        std::uint32_t errorCode = 12345;
        ASSERT_TRUE(m_Control.WriteHID(report, errorCode));
        EXPECT_EQ(errorCode, 0u);
        report[0] = 0;
        expected.insert(expected.end(), report.begin(), report.end());
    }
    // Ends the stream, without which the server would go on waiting for more. Comparing everything
    // received also shows that nothing was sent besides the two reports.
    m_Control.CloseHID();
    EXPECT_EQ(server.ReceiveUntilClosed(), expected);
}

TEST_F(HIDReportSocketTest, AClosedConnectionIsADeviceNotConnectedAndAReopenConnectsAfresh) {
    THIDTestLog log;
    TTestReportServer server(m_Path);
    OpenOn(server);
    // 40 of the 65 bytes of a report. If they outlived the reopening, the next report read would
    // be these 40 followed by the first 25 new ones.
    server.Send(std::vector<std::uint8_t>(40, 0x11)); // a part the loss must not leave behind
    server.CloseClient();
    THIDBuffer buffer{};
    std::uint32_t errorCode = 0;
    // No wait limit is given; the closed connection alone has to end the read.
    EXPECT_FALSE(m_Control.ReadHID(buffer, errorCode));
    EXPECT_EQ(errorCode, THIDControl::ErrorDeviceNotConnected);
    EXPECT_FALSE(m_Control.WriteHID(buffer, errorCode));
    EXPECT_EQ(errorCode, THIDControl::ErrorDeviceNotConnected);
    // Ends the capture here, so nothing logged by the reopening below can show up in these
    // entries.
    const auto entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), (THIDLogEntry{"ltInfo", "ReadHID (HIDControl)", "Unsuccessful."}));

    m_Control.CloseHID();
    // The listener is still the same one; OpenOn also checks that exactly one new connection was
    // made.
    OpenOn(server);
    const std::vector<std::uint8_t> report = Reports(1);
    server.Send(report);
    std::vector<std::uint8_t> received;
    ReadAvailable(received);
    EXPECT_EQ(received, report);
}

TEST_F(HIDReportSocketTest, OpeningFailsWithAReasonWhenNobodyListens) {
    // There is no server in this test, so not even the socket file exists.
    EXPECT_FALSE(m_Control.OpendHID(Device()));
    EXPECT_NE(m_Control.LastOpenProblem().find(m_Path), std::string::npos) << m_Control.LastOpenProblem();
}

TEST_F(HIDReportSocketTest, ClosingWhileAnotherThreadReadsEndsTheConnection) {
    TTestReportServer server(m_Path);
    OpenOn(server);
    std::thread reader([this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        while (m_Control.IsOpened()) {
            // Reads without a wait limit and with nothing ever sent, so only the closing from the
            // other thread can end a read that has begun.
            m_Control.ReadHID(buffer, errorCode);
        }
    });
    m_Control.CloseHID();
    // Comes back only if CloseHID has ended the read and IsOpened has turned false.
    reader.join();
    // The end of the stream arrives only when the client's side is really closed; that no bytes
    // came before it shows the closing sends nothing.
    EXPECT_EQ(server.ReceiveUntilClosed(), std::vector<std::uint8_t>{});
}

// The connector scans, then opens what it found.
TEST_F(HIDReportSocketTest, TheOpeningAfterAScanTakesTheScansConnection) {
    TTestReportServer server(m_Path);
    THIDDeviceList devices;
    m_Control.ScanForHIDdevices(devices, 0x04D8, 0x0054);
    ASSERT_EQ(devices.size(), 1u);
    // Takes the scan's connection as the server's only client. From here on any further connection
    // would be shut out and counted.
    ASSERT_EQ(server.AcceptFirstOnly(), 0);
    ASSERT_TRUE(m_Control.OpendHID(devices.front())) << m_Control.LastOpenProblem();
    m_Control.ScanForHIDdevices(devices, 0x04D8, 0x0054);
    EXPECT_EQ(devices.size(), 1u) << "the open link shows the device present";
    // Covers the opening as well as the second scan: neither may have connected again.
    EXPECT_EQ(server.AcceptFirstOnly(), 0) << "a server for one host shut a second connection out";

    // Reports in both directions show that the opened device really uses the connection taken
    // after the first scan.
    const std::vector<std::uint8_t> report = Reports(1);
    server.Send(report);
    std::vector<std::uint8_t> received;
    ReadAvailable(received);
    EXPECT_EQ(received, report);
    THIDBuffer output{};
    output.fill(0x42);
    std::uint32_t errorCode = 0;
    ASSERT_TRUE(m_Control.WriteHID(output, errorCode));
    m_Control.CloseHID();
    output[0] = 0;
    EXPECT_EQ(server.ReceiveUntilClosed(), std::vector<std::uint8_t>(output.begin(), output.end()));
}

TEST_F(HIDReportSocketTest, AScansConnectionThatTheServerClosedIsNotOpened) {
    TTestReportServer server(m_Path);
    THIDDeviceList devices;
    m_Control.ScanForHIDdevices(devices, 0x04D8, 0x0054);
    ASSERT_EQ(devices.size(), 1u);
    // Takes the connection that the scan left open, so that it can be closed under the backend
    // before the opening.
    ASSERT_EQ(server.AcceptPending(), 1);
    server.CloseClient();
    // Needs exactly one new connection, so the opening must notice that the scan's connection is
    // dead and make another.
    OpenOn(server);
    const std::vector<std::uint8_t> report = Reports(1);
    server.Send(report);
    std::vector<std::uint8_t> received;
    ReadAvailable(received);
    EXPECT_EQ(received, report);
}

TEST_F(HIDReportSocketTest, AnInterruptEndsAWaitingReadWithoutClosingTheConnection) {
    TTestReportServer server(m_Path);
    OpenOn(server);
    auto reading = std::async(std::launch::async, [this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 12345;
        const bool read = m_Control.ReadHID(buffer, errorCode);
        return std::make_pair(read, errorCode);
    });
    // May come before the other thread has begun to read; the read must end in either order.
    m_Control.InterruptRead();
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        server.CloseClient(); // lets the read end, so that the test fails instead of hanging
        FAIL() << "the read went on waiting";
    }
    // False with error code 0 means that no report came but the device is still connected. The
    // code started as 12345, so the read must have set it.
    EXPECT_EQ(reading.get(), std::make_pair(false, std::uint32_t{0}));
    EXPECT_TRUE(m_Control.IsOpened());
    THIDBuffer report{};
    std::uint32_t errorCode = 0;
    EXPECT_TRUE(m_Control.WriteHID(report, errorCode)) << "the connection still stands";
}

TEST_F(HIDReportSocketTest, TheServerGoingAwayEndsAWaitingReadAsDeviceNotConnected) {
    TTestReportServer server(m_Path);
    OpenOn(server);
    auto reading = std::async(std::launch::async, [this] {
        THIDBuffer buffer{};
        std::uint32_t errorCode = 0;
        m_Control.ReadHID(buffer, errorCode);
        return errorCode;
    });
    // Whether the read is already waiting or only starts afterwards, it must give the same error
    // code.
    server.CloseClient();
    EXPECT_EQ(reading.get(), THIDControl::ErrorDeviceNotConnected);
}

TEST_F(HIDReportSocketTest, TheUSBConnectorHoldsTheOneConnectionAServerForOneHostLetsIn) {
    TTestReportServer server(m_Path);
    // The connector is not given a backend, so this one has to be set before the connector is
    // created. It is taken back only after the connector's scope has ended, so that later tests do
    // not inherit it.
    SetHIDBackend(std::make_shared<TReportSocketBackend>(m_Path));
    {
        THIDConnector connector;
        connector.Open(TConnectorConfig());
        // Polls, because the test does not count on the connection standing when Open returns.
        ASSERT_TRUE(Eventually([&] { return connector.IsConnected(); }));
        EXPECT_EQ(server.AcceptFirstOnly(), 0);
        // The 17 characters of this message fit into one report, hence the size of exactly one
        // THIDBuffer expected below. Close follows at once and must not lose it.
        EXPECT_TRUE(connector.Write(6, "PROP => ID:UID?\r\n"));
        connector.Close();
        EXPECT_FALSE(connector.ConnectionFailed());
    }
    SetHIDBackend(nullptr);
    EXPECT_EQ(server.ReceiveUntilClosed().size(), sizeof(THIDBuffer))
        << "the message came on the first connection";
}

} // namespace
