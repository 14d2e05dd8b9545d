#include "sim/ModuleSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimulatedHidDevice.h"
#include "support/ScriptedRelayServer.h"
#include "support/TempFolder.h"
#include "transport/HIDBackend.h"
#include "transport/HIDConnector.h"
#include "transport/HIDTestLog.h"
#include "transport/ReportSocketBackend.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Another program's connection to a module served on a report socket.
class TOtherProgram {
public:
    explicit TOtherProgram(const std::string& _Path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        _Path.copy(address.sun_path, sizeof address.sun_path - 1);
        m_Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_Connected = ::connect(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TOtherProgram() { ::close(m_Socket); }
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;
    bool Connected() const { return m_Connected; }

private:
    int m_Socket = -1;
    bool m_Connected = false;
};

// A module that another program holds lets this one in and shuts it out at once. The opening right after
// that finds out and names the cause: the module is in use, not silent.
TEST(HIDInUseTest, AModuleHeldByAnotherProgramIsReportedInUse) {
    THIDTestLog log;
    TModuleSimulator simulator(TModuleSimOptions{});
    TSimulatedHIDDevice device(simulator, TLinkSimOptions{});
    TTempFolder folder;
    TReportSocketServer server(device, folder.Path() / "module.sock");
    TOtherProgram other(server.Path().string());
    ASSERT_TRUE(other.Connected());
    std::this_thread::sleep_for(100ms); // the server takes the other program in first
    SetHIDBackend(std::make_shared<TReportSocketBackend>(server.Path().string()));
    {
        THIDConnector connector;
        TConnector& link = connector;
        connector.Open(TConnectorConfig());
        EXPECT_TRUE(Eventually([&] { return !link.OpenProblem().empty(); }, 10s));
        EXPECT_NE(link.OpenProblem().find("in use by another program"), std::string::npos)
            << link.OpenProblem();
        connector.Close();
    }
    SetHIDBackend(nullptr);
}

} // namespace
