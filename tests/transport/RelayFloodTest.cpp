#include "support/ManualClock.h"
#include "support/ScriptedRelayServer.h"
#include "transport/HIDTestLog.h"
#include "transport/RelayFrame.h"
#include "transport/TCPConnector.h"

#include <arpa/inet.h>
#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t MB = 1024 * 1024;
// What the peer sends after the log-in: far more than any bound the client may keep.
constexpr std::size_t FloodSize = 96 * MB;

// The peak resident size of this process so far, in bytes.
std::size_t PeakResidentSize() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

enum TFloodKind { fkRandomBytes, fkValidFrames };

// A relay peer on 127.0.0.1 that lets the client log in and then sends FloodSize bytes as fast as the
// client takes them: random bytes, or well-formed frames on every stream.
class THostileRelayPeer {
public:
    explicit THostileRelayPeer(TFloodKind _Kind) : m_Kind(_Kind) {
        m_Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_Listener, 1);
        socklen_t size = sizeof address;
        ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size);
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Run(); });
    }
    ~THostileRelayPeer() {
        m_Stop = true;
        ::shutdown(m_Listener, SHUT_RDWR);
        if (m_Connection >= 0) {
            ::shutdown(m_Connection, SHUT_RDWR);
        }
        m_Thread.join();
        ::close(m_Listener);
        if (m_Connection >= 0) {
            ::close(m_Connection);
        }
    }
    std::uint16_t Port() const { return m_Port; }
    bool Finished() const { return m_Finished; }
    std::size_t Sent() const { return m_Sent; }

private:
    void Run() {
        m_Connection = ::accept(m_Listener, nullptr, nullptr);
        if (m_Connection < 0 || !AnswerLogIn()) {
            return;
        }
        std::mt19937 random(7);
        std::string chunk;
        while (!m_Stop && m_Sent < FloodSize) {
            chunk = m_Kind == fkRandomBytes ? RandomBytes(random) : ValidFrames(random);
            if (!SendAll(chunk)) {
                return;
            }
            m_Sent += chunk.size();
        }
        m_Finished = true;
    }

    bool AnswerLogIn() {
        const std::map<std::string, std::string> answers = {
            {"SRID=", "SRSID=5E55104A"},
            {"SRDEVID=", "SRDEVSEED=ABCD1234,WXYZ9876"},
            {"SRCAUTH=", "SRSTATUS=0"},
            {"SROPENECHO=CM", "SRSTATUS=0"},
            {"CMBR => PERM?", "CMBR => PERM=A\r\nOK\r\n"},
            {"SROPEN=ST", "SRSTATUS=0"},
        };
        std::string pending;
        char buffer[4096];
        while (!m_Stop) {
            const ssize_t count = ::recv(m_Connection, buffer, sizeof buffer, 0);
            if (count <= 0) {
                return false;
            }
            pending.append(buffer, static_cast<std::size_t>(count));
            for (auto end = pending.find(RelayFrameEnd); end != std::string::npos;
                 end = pending.find(RelayFrameEnd)) {
                const std::string text = pending.substr(1, end - 1);
                pending.erase(0, end + 1);
                for (const auto& [prefix, answer] : answers) {
                    if (text.starts_with(prefix) && !SendAll(BuildRelayFrame(answer))) {
                        return false;
                    }
                }
                if (text.starts_with("SROPEN=ST")) {
                    return true;
                }
            }
        }
        return false;
    }

    static std::string RandomBytes(std::mt19937& _Random) {
        std::string bytes(64 * 1024, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(_Random() & 0xFF);
        }
        return bytes;
    }

    // Frames of a few hundred bytes to a few kilobytes on the command, status and control streams.
    static std::string ValidFrames(std::mt19937& _Random) {
        static const char* const Tags[] = {"CM", "ST", "SR"};
        std::string bytes;
        while (bytes.size() < 64 * 1024) {
            std::string text = Tags[_Random() % 3];
            text += "{RE1=1,";
            text.append(200 + _Random() % 4000, static_cast<char>('A' + _Random() % 26));
            text += "}\r\nOK\r\n";
            bytes += BuildRelayFrame(text);
        }
        return bytes;
    }

    bool SendAll(const std::string& _Bytes) {
        std::size_t done = 0;
        while (done < _Bytes.size()) {
            const ssize_t count =
                ::send(m_Connection, _Bytes.data() + done, _Bytes.size() - done, MSG_NOSIGNAL);
            if (count <= 0 || m_Stop) {
                return false;
            }
            done += static_cast<std::size_t>(count);
        }
        return true;
    }

    const TFloodKind m_Kind;
    int m_Listener = -1;
    std::atomic<int> m_Connection{-1};
    std::uint16_t m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Finished{false};
    std::atomic<std::size_t> m_Sent{0};
    std::thread m_Thread;
};

struct TFloodCase {
    const char* Name;
    TFloodKind Kind;
};

class RelayFloodTest : public ::testing::TestWithParam<TFloodCase> {};

// The sanitizers keep freed memory aside and shadow every byte, so there the resident size tells nothing
// about what the client holds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ResidentSizeTellsTheClientsMemory = false;
#else
constexpr bool ResidentSizeTellsTheClientsMemory = true;
#endif

// Whatever the peer sends, the client holds a few megabytes of it at most, and its log says what arrived
// without growing with it. Run in a process of its own (as ctest runs every test), the peak resident size
// measures the client.
TEST_P(RelayFloodTest, AnEndlessStreamCostsAFewMegabytesAtMost) {
    auto log = std::make_unique<THIDTestLog>();
    auto clock = std::make_shared<TManualClock>(LocalDateTime(2024, 5, 6, 10, 0, 0));
    THostileRelayPeer peer(GetParam().Kind);
    const std::size_t peakBefore = PeakResidentSize();
    {
        TTCPConnector connector(clock);
        TConnectorConfig config;
        config.ServerAddress = "127.0.0.1";
        config.ServerPort = peer.Port();
        config.UserName = "REMOTER";
        config.Password = "1234";
        config.SimIdentifier = "89360000000000000001";
        connector.Open(config);
        ASSERT_TRUE(Eventually([&] { return peer.Finished(); }, 120s)) << peer.Sent() << " bytes sent";
        const std::size_t growth = PeakResidentSize() - peakBefore;
        if (ResidentSizeTellsTheClientsMemory) {
            EXPECT_LT(growth, 40 * MB) << "peak resident size grew by " << growth / MB << " MB";
        }
    }
    if (GetParam().Kind == fkRandomBytes) {
        std::size_t logSize = 0;
        for (const THIDLogEntry& entry : log->Entries()) {
            logSize += entry.Text.size();
        }
        EXPECT_LT(logSize, 4 * MB) << "the log holds " << logSize / MB << " MB";
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, RelayFloodTest,
                         ::testing::Values(TFloodCase{"RandomBytes", fkRandomBytes},
                                           TFloodCase{"ValidFrames", fkValidFrames}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

} // namespace
