/*
 * Builds a simulated module and a way to reach it, either a simulated HID device or a relay on
 * loopback, then runs a real connection manager against it. Both start methods make the test's
 * thread the main thread through g_MainThread, and the waits serve m_Dispatcher, so queued calls
 * run while a test waits. StopLink takes it all down again, and LogText goes through it before it
 * reads the log.
 */
#include "support/LinkFixture.h"

#include "app/ConnectorFactory.h"
#include "support/PollMainThread.h"
#include "transport/HIDBackend.h"
#include "transport/TCPConnector.h"

// LogText returns early without a logger, so the link is stopped here first; a second StopLink
// finds nothing left to stop.
TLinkFixture::~TLinkFixture() {
    StopLink();
    LogText();
}

void TLinkFixture::CaptureLog() {
    m_Logger = std::make_unique<TLogger>(m_LogFolder.Folder(), "remoter", "");
    g_Logger = m_Logger.get();
}

std::string TLinkFixture::LogText() {
    if (!m_Logger) {
        return {};
    }
    StopLink(); // no worker may be logging while the logger goes
    g_Logger = nullptr;
    // The name is read while the logger still exists, and the file after the logger is gone.
    const std::string file = m_Logger->CurrentFileName();
    m_Logger.reset();
    return ReadWholeFile(file);
}

void TLinkFixture::WaitForQuietLink() {
    // The status request after the connect sequence has gone out and its 14 records are back; then
    // nothing more comes for 50 seconds.
    constexpr std::size_t RecordsPerStatus = 14;
    // A default time means that nothing has been written yet. Counts such as 14 or 28 pass, while
    // 20 means a status is still arriving.
    ASSERT_TRUE(WaitFor([this] {
        const std::size_t records = m_Business.Statuses().size();
        return m_Manager->DataSlot()->TimeOfLastWrite() != TDataSlot::TTime() &&
               records >= RecordsPerStatus && records % RecordsPerStatus == 0;
    }));
    WaitFor([] { return false; }, std::chrono::milliseconds(50));
}

TConnectionManager* TLinkFixture::Link(std::shared_ptr<TManualClock> _Clock) {
    // A manager made earlier is returned as it is, so a clock passed on a later call has no
    // effect.
    if (m_Manager) {
        return m_Manager.get();
    }
    if (_Clock) {
        m_Manager = std::make_unique<TConnectionManager>(
            [_Clock](TConnectionMode) { return std::make_shared<TTCPConnector>(_Clock); }, false, _Clock);
    } else {
        m_Manager = std::make_unique<TConnectionManager>(CreateConnector);
    }
    return m_Manager.get();
}

void TLinkFixture::StartLink(TModuleSimOptions _Module, TLinkSimOptions _Link) {
    g_MainThread = &m_Dispatcher;
    m_Module = std::make_unique<TModuleSimulator>(std::move(_Module));
    // Each simulator is built on a reference to the one before it, and the backend is in place
    // before the manager starts.
    m_Device = std::make_unique<TSimulatedHIDDevice>(*m_Module, _Link);
    m_Endpoint = std::make_unique<TSimulatedHIDEndpoint>(*m_Device);
    SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(*m_Endpoint));
    Link()->SetBusinessLink(m_BusinessLink);
    m_Manager->Start();
    // Other helpers use DataSlot() without a null check. A failed ASSERT here leaves this method
    // but not the test that called it.
    ASSERT_TRUE(WaitFor([this] { return m_Manager->DataSlot() && m_Manager->Connector(); }));
}

void TLinkFixture::StartRelayLink(TModuleSimOptions _Module, TRelaySimOptions _Relay,
                                  std::shared_ptr<TManualClock> _Clock) {
    g_MainThread = &m_Dispatcher;
    m_SimIdentifier = _Module.SimIdentifier;
    // _Module is copied, not moved, because AddModule needs it again below.
    m_Module = std::make_unique<TModuleSimulator>(_Module);
    m_Relay = std::make_unique<TRelayServerSimulator>(0, _Relay);
    m_Relay->AddModule(_Module, *m_Module);
    Link(std::move(_Clock))->SetBusinessLink(m_BusinessLink);
    m_Manager->Start();
    ASSERT_TRUE(WaitFor([this] { return m_Manager->DataSlot() && m_Manager->Connector(); }));
    m_Manager->SetConnectionMode(cmTCP);
    // With a clock, the factory makes a TTCPConnector whatever the mode, so the class name alone
    // would not show that the switch is over.
    ASSERT_TRUE(WaitFor([this] {
        return !m_Manager->Refactoring() && m_Manager->Connector() &&
               m_Manager->Connector()->ClassName() == "TTCPConnector";
    }));
}

void TLinkFixture::ConnectOverRelay(const std::string& _Password, std::uint16_t _Port,
                                    const std::string& _SimIdentifier) {
    TConnectorConfig config;
    config.ServerAddress = "127.0.0.1";
    // Port 0 and an empty identifier mean the default, so neither can be requested as such.
    config.ServerPort = _Port ? _Port : m_Relay->Port();
    config.UserName = "REMOTER";
    config.Password = _Password;
    config.SimIdentifier = _SimIdentifier.empty() ? m_SimIdentifier : _SimIdentifier;
    m_Manager->Connect(config);
}

bool TLinkFixture::ConnectModule() {
    m_Manager->Connect();
    return WaitForModule();
}

bool TLinkFixture::WaitForModule() {
    return WaitFor([this] {
        return m_Manager->Connected() && !m_Manager->Connecting() &&
               m_Manager->IsIdentifiedModuleType() == miYes && m_Manager->DataSlot() &&
               !m_Manager->DataSlot()->WaitingRequest();
    });
}

bool TLinkFixture::WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    return PollMainThread(m_Dispatcher, _Done, _Timeout);
}

void TLinkFixture::StopLink() {
    // The manager goes first, while what it talks to still exists. The rest follows from user to
    // used: relay and endpoint before the device and the module they refer to.
    if (m_Manager) {
        m_Manager->DoBeforeDestroy();
        m_Manager.reset();
    }
    m_Relay.reset();
    SetHIDBackend(nullptr);
    if (m_Device) {
        m_Device->Close();
    }
    m_Endpoint.reset();
    m_Device.reset();
    m_Module.reset();
    g_MainThread = nullptr;
}

TCallbackRun TLinkFixture::RunQueuedJob(TJob _Job) {
    // Shared with both callbacks, because one may still run after the wait below has timed out and
    // this method has returned.
    auto ran = std::make_shared<std::atomic<int>>(crNone);
    auto success = _Job.CallbackProcedure;
    auto failure = _Job.CallbackProcedureCaseOfFailure;
    _Job.CallbackProcedure = [ran, success](const std::string& _Result) {
        *ran = crSuccess;
        if (success) {
            success(_Result);
        }
    };
    _Job.CallbackProcedureCaseOfFailure = [ran, failure](const std::string& _Result) {
        *ran = crFailure;
        if (failure) {
            failure(_Result);
        }
    };
    TDataSlot* slot = m_Manager->DataSlot();
    EXPECT_TRUE(slot->CreateJob(_Job));
    // A job that ends without a callback shows as no callback within a moment after it is over.
    WaitFor([&] { return *ran != crNone || !slot->HasJob(); }, std::chrono::seconds(60));
    WaitFor([&] { return *ran != crNone; }, std::chrono::milliseconds(*ran != crNone ? 0 : 200));
    return static_cast<TCallbackRun>(ran->load());
}

// Reads m_Module, which StopLink destroys, so collect the commands before StopLink or LogText.
std::vector<std::string> TLinkFixture::Commands() const {
    std::vector<std::string> commands;
    for (const auto& entry : m_Module->Journal()) {
        if (entry.Channel == TModuleSimulator::COMMAND_CHANNEL) {
            commands.push_back(entry.Bytes);
        }
    }
    return commands;
}

std::string TLinkFixture::ConnectionEvent() {
    std::string event;
    m_Manager->GetRemoterEvent(event);
    return event;
}
