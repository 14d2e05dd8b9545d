/*
 * Sends requests over a Unix-domain socket to a server that stands in front of a simulated HID
 * device, and checks the answers that come back from the module behind it. A request passes from
 * the client through the socket and the device to the module, and its answer returns the same way.
 * The socket follows the device: it goes when the device is unplugged and comes back on
 * replugging. The server keeps one client at a time and starts afresh with each connection, while
 * the module and its journal live on across them. Tests call Start() before they connect.
 */
#include "sim/ReportSocketServer.h"

#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHidDevice.h"
#include "support/SimClient.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Generous: only a broken server takes this long.
constexpr std::chrono::milliseconds Patience = 10s;

const std::string UidQuery = "PROP => ID:UID?\r\n";
const std::string UidAnswer = "ID:UID=SIM-0000-0001\r\nOK\r\n";

class ReportSocketServerTest : public testing::Test {
protected:
    // Builds from the inside out, as the device refers to the module and the server to the device.
    // The members are declared in the same order, so they are destroyed in reverse and none
    // outlives what it refers to.
    void Start(TModuleSimOptions _ModuleOptions = {}, TLinkSimOptions _LinkOptions = {}) {
        m_Module = std::make_unique<TModuleSimulator>(std::move(_ModuleOptions));
        m_Device = std::make_unique<TSimulatedHIDDevice>(*m_Module, std::move(_LinkOptions));
        m_Server = std::make_unique<TReportSocketServer>(*m_Device, m_SocketPath);
    }

    // Comes first because the socket path is made from it, and so that the folder is still there
    // when the server shuts down.
    TTempFolder m_Folder;
    const std::filesystem::path m_SocketPath = m_Folder.Path() / "usb.sock";
    std::unique_ptr<TModuleSimulator> m_Module;
    std::unique_ptr<TSimulatedHIDDevice> m_Device;
    std::unique_ptr<TReportSocketServer> m_Server;
};

struct TUserPage {
    std::vector<std::uint64_t> Indexes;
};

// The rows of a select answer: "<index><value>..." each ended by CR, the answer by CR LF OK CR LF.
std::vector<std::uint64_t> RowIndexes(std::string _Answer) {
    // Cuts six characters without looking, so the caller must have checked the ending first.
    _Answer.erase(_Answer.size() - std::string("\r\nOK\r\n").size());
    std::vector<std::uint64_t> indexes;
    std::size_t start = 0;
    while (start < _Answer.size()) {
        std::size_t end = _Answer.find('\r', start);
        // The last row may have lost its CR to the cut above; it then runs to the end of the text.
        end = end == std::string::npos ? _Answer.size() : end;
        if (end > start) {
            EXPECT_EQ(_Answer[start], '<');
            // For "<12><Ann>" with start at 0, the first '>' is at 3, so two characters from 1 on
            // give 12.
            indexes.push_back(std::stoull(_Answer.substr(start + 1, _Answer.find('>', start) - start - 1)));
        }
        start = end + 1;
    }
    return indexes;
}

// Reads the digits between the first '=' and the first ',': in "N=1000,M=5000" these are at 1 and
// 6, so four characters give 1000.
std::uint64_t RowCount(const std::string& _Answer) {
    const std::size_t equals = _Answer.find('=');
    return std::stoull(_Answer.substr(equals + 1, _Answer.find(',') - equals - 1));
}

TEST_F(ReportSocketServerTest, ClientReadsAProperty) {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1*#5";
    Start(options);
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request("PROP => Version:HW_Description?\r\n", Patience),
              "Version:HW_Description=BRM1*#5\r\nOK\r\n");
}

// Pages by row index, not by the number of rows read: a page ending at index 19 makes the next one
// start at 20, and a gap in the indexes would neither repeat nor skip a row.
TEST_F(ReportSocketServerTest, ClientPagesThroughAThousandUsers) {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1*#5";
    options.SeedUsers = 1000;
    Start(options);
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));

    const auto count = client.Request("USER::::[*]::__ROWCNT?,__ROWMAX?\n", Patience);
    ASSERT_TRUE(count.has_value());
    const std::uint64_t rows = RowCount(*count);
    EXPECT_EQ(rows, 1000u);
    std::vector<std::uint64_t> indexes;
    std::uint64_t first = 0;
    while (indexes.size() < rows) {
        const auto page =
            client.Request("USER::::[+" + std::to_string(first) + ",20]::{<__INDEXL()?><()?>}\r\n", Patience);
        ASSERT_TRUE(page.has_value()) << "page from " << first;
        ASSERT_THAT(*page, testing::EndsWith("\r\nOK\r\n"));
        const std::vector<std::uint64_t> pageIndexes = RowIndexes(*page);
        // Also keeps the loop finite, since an empty page would never bring the count up to the
        // total.
        ASSERT_FALSE(pageIndexes.empty()) << "page from " << first;
        EXPECT_LE(pageIndexes.size(), 20u);
        indexes.insert(indexes.end(), pageIndexes.begin(), pageIndexes.end());
        first = pageIndexes.back() + 1;
    }
    EXPECT_EQ(indexes.size(), m_Module->Rows("USER").size());
    EXPECT_TRUE(std::is_sorted(indexes.begin(), indexes.end()));
    // adjacent_find compares neighbours only, so it rules out duplicates only together with the
    // sorted check above.
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end());
}

TEST_F(ReportSocketServerTest, ClientReconnectsAfterAnInjectedUnplug) {
    TModuleSimOptions moduleOptions;
    // The second request is still answered; the link drops after it.
    moduleOptions.DropLinkAfter = {2};
    TLinkSimOptions linkOptions;
    linkOptions.ReplugDelay = 200ms;
    Start(moduleOptions, linkOptions);
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);
    EXPECT_TRUE(client.WaitForClose(Patience));

    // The time-out has to outlast the 200 ms before the device is plugged in again, during which
    // there is no socket to connect to.
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);
    EXPECT_EQ(m_Module->Journal().size(), 3u);
}

TEST_F(ReportSocketServerTest, SocketIsThereOnlyWhileTheDeviceIsPlugged) {
    Start();
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    m_Device->Unplug();
    EXPECT_TRUE(client.WaitForClose(Patience));
    TSimClient refused;
    // No waiting time, so the attempt is judged by the state right after unplugging.
    EXPECT_FALSE(refused.Connect(m_SocketPath, 0ms));

    m_Device->Replug();
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);
}

TEST_F(ReportSocketServerTest, ServesOneClientAtATime) {
    Start();
    TSimClient first;
    ASSERT_TRUE(first.Connect(m_SocketPath, Patience));
    EXPECT_EQ(first.Request(UidQuery, Patience), UidAnswer);
    TSimClient second;
    // The second client gets in and is then closed, so it learns of its refusal through
    // WaitForClose() and not from Connect().
    ASSERT_TRUE(second.Connect(m_SocketPath, Patience));
    EXPECT_TRUE(second.WaitForClose(Patience));
    EXPECT_EQ(first.Request(UidQuery, Patience), UidAnswer);
}

TEST_F(ReportSocketServerTest, EachConnectionIsANewSession) {
    Start();
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    // Half a command, left unfinished. Were it kept past the reconnection, it would be joined to
    // the next request, and the journal would not hold exactly one clean UidQuery.
    ASSERT_TRUE(client.Send(6, "PROP => ID:"));
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);
    const auto journal = m_Module->Journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0].Bytes, UidQuery);
}

// Closing a bound socket does not remove its file, so what stays behind is a socket that nobody
// listens on, as after a crash.
void MakeStaleSocket(const std::filesystem::path& _Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = _Path.string();
    // The address was zeroed above, which leaves the path terminated; it has to be shorter than
    // sun_path.
    std::copy(text.begin(), text.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    ASSERT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(socket);
}

TEST_F(ReportSocketServerTest, ReplacesAStaleSocketButNothingElse) {
    MakeStaleSocket(m_SocketPath);
    ASSERT_TRUE(std::filesystem::is_socket(m_SocketPath));
    Start();
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    EXPECT_EQ(client.Request(UidQuery, Patience), UidAnswer);

    // The path now belongs to a running server, so a second one must give up instead of taking it
    // over.
    EXPECT_THROW(TReportSocketServer(*m_Device, m_SocketPath), std::runtime_error);
    const std::filesystem::path file = m_Folder.Path() / "file";
    WriteWholeFile(file, "keep");
    EXPECT_THROW(TReportSocketServer(*m_Device, file), std::runtime_error);
    // Refusing is not enough: the file must also keep its contents.
    EXPECT_EQ(ReadWholeFile(file), "keep");
}

TEST_F(ReportSocketServerTest, StopsFromAnotherThreadWhileAClientWaits) {
    TLinkSimOptions options;
    // Far longer than Patience, so a Stop() that waited for the pending answer would miss the
    // limit below.
    options.Latency = 60s;
    Start({}, options);
    TSimClient client;
    ASSERT_TRUE(client.Connect(m_SocketPath, Patience));
    ASSERT_TRUE(client.Send(6, UidQuery));

    auto stopped = std::async(std::launch::async, [this] { m_Server->Stop(); });
    ASSERT_EQ(stopped.wait_for(Patience), std::future_status::ready);
    EXPECT_TRUE(client.WaitForClose(Patience));
    // Stop() takes the socket file away with it, so the next start finds no stale one.
    EXPECT_FALSE(std::filesystem::exists(m_SocketPath));
    m_Server->Stop();
}

} // namespace
