/*
 * Runs two complete link stacks side by side in one process and checks that neither disturbs the
 * other. A stack joins a connection manager to a business manager and reaches its own simulated
 * module, over a simulated USB device or through one shared relay simulator. The fixture fills the
 * modules, then builds the stacks; the tests connect both, start downloads that overlap, and poll
 * the main-thread queue until they end. g_MainThread is set before the stacks exist and cleared
 * after they are gone.
 */
#include "business/BusinessManager.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"
#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "support/PollMainThread.h"
#include "support/TempFolder.h"
#include "transport/HIDConnector.h"
#include "transport/SimulatedHIDBackend.h"
#include "transport/TCPConnector.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

enum TPath { tpUSB, tpRelay };

// What one simulated module holds, different for each.
struct TModuleData {
    TModuleSimOptions Options;
    std::string OpenTime; // GATE:CMOD.Y
    std::vector<std::string> Users;
};

// One program's link and facade, wired as the start-up sequence wires them, on a module of its own:
// over USB through its own simulated device, over the relay server under its own SIM identifier.
class TStack {
public:
    TStack(TPath _Path, TModuleSimulator& _Module, const TModuleSimOptions& _Options,
           std::uint16_t _RelayPort)
        : m_Path(_Path), m_Options(_Options), m_RelayPort(_RelayPort) {
        if (_Path == tpUSB) {
            TLinkSimOptions link;
            link.Latency = 2ms; // the two links' requests interleave
            m_Device = std::make_unique<TSimulatedHIDDevice>(_Module, link);
            m_Endpoint = std::make_unique<TSimulatedHIDEndpoint>(*m_Device);
        }
        std::shared_ptr<THIDBackend> backend;
        if (m_Endpoint) {
            backend = std::make_shared<TSimulatedHIDBackend>(*m_Endpoint);
        }
        // The backend is captured by value, so the factory keeps a share in it after the
        // constructor returns. A relay stack has no backend and therefore gets a TCP connector
        // whatever mode is asked for.
        m_Manager = std::make_unique<TConnectionManager>(
            [backend](TConnectionMode _Mode) -> std::shared_ptr<TConnector> {
                if (_Mode == cmUSB && backend) {
                    return std::make_shared<THIDConnector>(backend);
                }
                return std::make_shared<TTCPConnector>();
            });
        // The facade takes a plain pointer to the manager, so the manager has to exist first. The
        // link back is set before either of them starts, so neither runs half wired.
        m_Business = std::make_unique<TBusinessManager>(m_LogFolder.Folder(), m_Manager.get());
        m_Manager->SetBusinessLink(m_Business.get());
        m_Manager->Start();
        m_Business->Start();
    }
    ~TStack() { Stop(); }

    // Asks for the link; Ready tells when the module can be used.
    void Connect(TQueueDispatcher& _MainThread) {
        if (m_Path == tpUSB) {
            m_Manager->Connect();
            return;
        }
        m_Manager->SetConnectionMode(cmTCP);
        // The new connector is awaited before a configuration is handed over, because the mode
        // change may still be under way when SetConnectionMode returns. On a timeout ASSERT_TRUE
        // leaves just this function; ConnectBoth still goes on to its own wait.
        ASSERT_TRUE(PollMainThread(
            _MainThread,
            [this] {
                return !m_Manager->Refactoring() && m_Manager->Connector() &&
                       m_Manager->Connector()->ClassName() == "TTCPConnector";
            },
            10s));
        TConnectorConfig config;
        config.ServerAddress = "127.0.0.1";
        config.ServerPort = m_RelayPort;
        config.UserName = "REMOTER";
        config.Password = "1234";
        // Two relay stacks share address, port and login, so this identifier is what tells their
        // modules apart.
        config.SimIdentifier = m_Options.SimIdentifier;
        m_Manager->Connect(config);
    }
    bool Ready() const { return m_Business->ModuleReady(); }
    bool Busy() const { return m_Business->OperationStatus() == osInProgress; }
    void Stop() {
        // Makes a second call harmless: the destructor calls Stop again after a test has closed
        // the stack by hand. Once stopped, Manager() must not be used, as its pointer is null.
        if (!m_Manager) {
            return;
        }
        // The facade stops while the manager it points to still lives; the device is closed after
        // the manager is gone.
        m_Business->Stop();
        m_Manager->DoBeforeDestroy();
        m_Manager.reset();
        if (m_Device) {
            m_Device->Close();
        }
    }

    TBusinessManager& Business() { return *m_Business; }
    TConnectionManager& Manager() { return *m_Manager; }

private:
    const TPath m_Path;
    const TModuleSimOptions m_Options;
    const std::uint16_t m_RelayPort;
    TTempFolder m_LogFolder;
    // Declaration order counts: the endpoint is built on the device, and members are destroyed in
    // reverse, so the device outlives the endpoint. Both stay null on a relay stack.
    std::unique_ptr<TSimulatedHIDDevice> m_Device;
    std::unique_ptr<TSimulatedHIDEndpoint> m_Endpoint;
    std::unique_ptr<TConnectionManager> m_Manager;
    std::unique_ptr<TBusinessManager> m_Business;
};

struct TPathCase {
    const char* Name;
    std::array<TPath, 2> Paths;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name in messages
    // instead of its raw bytes.
    friend void PrintTo(const TPathCase& _Case, std::ostream* _Out) { *_Out << _Case.Name; }
};

// Two programs' link stacks in one process at the same time, each on its own simulated module: what one
// asks reaches only its module, and what a module answers reaches only the stack that asked.
class TwoLinkStacksTest : public ::testing::TestWithParam<TPathCase> {
protected:
    void SetUp() override {
        g_MainThread = &m_MainThread;
        m_Data[0].Options.HardwareDescription = "BRM2L*#5";
        m_Data[0].Options.Uid = "SIM-0000-00A1";
        m_Data[0].Options.SimIdentifier = "89360000000000000011";
        m_Data[0].OpenTime = "45";
        m_Data[0].Users = {"Anna", "Bela"};
        m_Data[1].Options.HardwareDescription = "BRM1L*#5";
        m_Data[1].Options.Uid = "SIM-0000-00B2";
        m_Data[1].Options.SimIdentifier = "89360000000000000022";
        m_Data[1].OpenTime = "30";
        m_Data[1].Users = {"Cili", "Dezso", "Elek"};
        for (std::size_t i = 0; i < 2; ++i) {
            m_Modules[i].emplace(m_Data[i].Options);
            ASSERT_TRUE(m_Modules[i]->SetProperty("GATE:CMOD.Y", m_Data[i].OpenTime));
            // Numbers restart in each module but differ between them: the first module gets
            // +36301000001 and +36301000002, the second starts at +36302000001.
            int phone = 0;
            for (const std::string& name : m_Data[i].Users) {
                ASSERT_TRUE(m_Modules[i]->AddRow(
                    "USER", "<mphnr=REMOTER><phnr=+3630" + std::to_string(1000000 * (i + 1) + ++phone) +
                                "><name=" + name + "><schem=><master=U><out1=1><out2=0>"));
            }
            m_Relay.AddModule(m_Data[i].Options, *m_Modules[i]);
        }
        // A stack starts its managers in its constructor, so by now both modules are filled and
        // registered with the relay.
        for (std::size_t i = 0; i < 2; ++i) {
            m_Stacks[i] = std::make_unique<TStack>(GetParam().Paths[i], *m_Modules[i], m_Data[i].Options,
                                                   m_Relay.Port());
        }
    }
    void TearDown() override {
        // Stacks go first, while the relay, the modules and the main-thread queue still exist.
        // Resetting an empty pointer is harmless, so this also works after a SetUp that failed
        // halfway.
        for (auto& stack : m_Stacks) {
            stack.reset();
        }
        m_Relay.Stop();
        g_MainThread = nullptr;
    }
    bool WaitFor(const std::function<bool()>& _Done) { return PollMainThread(m_MainThread, _Done, 60s); }
    bool ConnectBoth() {
        for (auto& stack : m_Stacks) {
            stack->Connect(m_MainThread);
        }
        return WaitFor([this] { return m_Stacks[0]->Ready() && m_Stacks[1]->Ready(); });
    }
    // Runs the two downloads at the same time; true when both succeeded.
    bool ReadAtOnce(TDataType _First, TDataType _Second) {
        m_Stacks[0]->Business().Read(_First);
        m_Stacks[1]->Business().Read(_Second);
        // Both reads are issued before any polling, which lets them overlap. The wait means
        // something only if Read has set the status to osInProgress by the time it returns.
        if (!WaitFor([this] { return !m_Stacks[0]->Busy() && !m_Stacks[1]->Busy(); })) {
            return false;
        }
        // Not being busy covers failure as well, so the outcomes are checked separately.
        return m_Stacks[0]->Business().LastOutcome().Status == osSuccess &&
               m_Stacks[1]->Business().LastOutcome().Status == osSuccess;
    }
    std::size_t UserSelects(std::size_t _Module) const {
        std::size_t selects = 0;
        for (const auto& entry : m_Modules[_Module]->Journal()) {
            // A true condition adds one. Requiring the command channel, the USER:: prefix and
            // __ROWCNT? keeps other journal entries out of the count.
            selects += entry.Channel == TModuleSimulator::COMMAND_CHANNEL &&
                       entry.Bytes.starts_with("USER::") &&
                       entry.Bytes.find("__ROWCNT?") != std::string::npos;
        }
        return selects;
    }

    TQueueDispatcher m_MainThread;
    std::array<TModuleData, 2> m_Data;
    // Optional because a simulator needs its options at construction, and SetUp fills those first.
    std::array<std::optional<TModuleSimulator>, 2> m_Modules;
    TRelayServerSimulator m_Relay{0};
    std::array<std::unique_ptr<TStack>, 2> m_Stacks;
};

TEST_P(TwoLinkStacksTest, EachStackDownloadsItsOwnModulesSettingsAndUsersWhileTheOtherDoesToo) {
    ASSERT_TRUE(ConnectBoth());
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(m_Stacks[i]->Business().ModuleUID(), m_Data[i].Options.Uid) << "stack " << i;
        EXPECT_EQ(m_Stacks[i]->Manager().HardwareDescription(), m_Data[i].Options.HardwareDescription)
            << "stack " << i;
    }
    // The two limits differ, so a value taken from the neighbour's module would show.
    EXPECT_EQ(m_Stacks[0]->Manager().MaxUserCount(), 20);
    EXPECT_EQ(m_Stacks[1]->Manager().MaxUserCount(), 1000);

    // One reads its settings while the other reads its users, then the other way round.
    ASSERT_TRUE(ReadAtOnce(dtProperties, dtUsers));
    ASSERT_TRUE(ReadAtOnce(dtUsers, dtProperties));
    for (std::size_t i = 0; i < 2; ++i) {
        std::string openTime;
        EXPECT_TRUE(m_Stacks[i]->Business().GetProperty("GATE:CMOD.Y", openTime));
        EXPECT_EQ(openTime, m_Data[i].OpenTime) << "stack " << i;
        EXPECT_EQ(m_Stacks[i]->Business().GetUserNames(), m_Data[i].Users) << "stack " << i;
        // Two rounds have had each stack read the users once. A request that reached the wrong
        // module would leave counts such as 2 and 0.
        EXPECT_EQ(UserSelects(i), 1u) << "module " << i << " was asked for its users once, by its own stack";
    }
}

TEST_P(TwoLinkStacksTest, ClosingOneStackLeavesTheOtherDownloading) {
    ASSERT_TRUE(ConnectBoth());
    m_Stacks[1]->Business().Read(dtUsers);
    m_Stacks[0]->Business().Read(dtUsers);
    // Nothing polls the queue between stack 0's Read and this Stop, so the stack is closed right
    // after asking. From here on only stack 1 may be waited for.
    m_Stacks[0]->Stop();
    ASSERT_TRUE(WaitFor([this] { return !m_Stacks[1]->Busy(); }));
    EXPECT_EQ(m_Stacks[1]->Business().LastOutcome().Status, osSuccess);
    EXPECT_EQ(m_Stacks[1]->Business().GetUserNames(), m_Data[1].Users);
    EXPECT_TRUE(m_Stacks[1]->Manager().Connected());
    // A fresh operation shows that stack 1 can still start work, not just finish what was under
    // way.
    m_Stacks[1]->Business().Read(dtProperties);
    ASSERT_TRUE(WaitFor([this] { return !m_Stacks[1]->Busy(); }));
    EXPECT_EQ(m_Stacks[1]->Business().LastOutcome().Status, osSuccess);
    std::string openTime;
    EXPECT_TRUE(m_Stacks[1]->Business().GetProperty("GATE:CMOD.Y", openTime));
    EXPECT_EQ(openTime, m_Data[1].OpenTime);
}

// In the mixed case stack 0 is the USB one, so the closing test drops the USB link while the relay
// link goes on. The names become part of the test names and have to be unique.
INSTANTIATE_TEST_SUITE_P(Paths, TwoLinkStacksTest,
                         ::testing::Values(TPathCase{"BothOverUSB", {tpUSB, tpUSB}},
                                           TPathCase{"USBAndRelay", {tpUSB, tpRelay}},
                                           TPathCase{"BothOverTheRelay", {tpRelay, tpRelay}}),
                         [](const auto& _Info) { return std::string(_Info.param.Name); });

} // namespace
