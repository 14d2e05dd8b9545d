#pragma once

#include "common/Logger.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"
#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "support/FakeBusiness.h"
#include "support/ManualClock.h"
#include "support/TempFolder.h"
#include "transport/SimulatedHIDBackend.h"

#include <gtest/gtest.h>
#include <memory>

// Which of a job's callbacks ran.
enum TCallbackRun { crNone, crSuccess, crFailure };

// The whole link, as the program runs it, against an in-process simulated module on the USB path or
// behind the relay simulator on loopback: the test's thread is the main thread and serves the callbacks
// while it waits.
class TLinkFixture : public ::testing::Test {
protected:
    ~TLinkFixture() override;

    // The connection manager that StartLink or StartRelayLink starts, made now if it is not there yet (not
    // started), so that a business manager made before the link can be handed it. With _Clock, the manager
    // and its relay connectors run on it.
    TConnectionManager* Link(std::shared_ptr<TManualClock> _Clock = nullptr);
    // Starts the connection manager (USB mode) with a module of these options; it reports to
    // m_BusinessLink.
    void StartLink(TModuleSimOptions _Module = {}, TLinkSimOptions _Link = {});
    // Starts the connection manager in TCP mode before the relay simulator, which serves a module of these
    // options. With _Clock, the manager and its connectors run on it (the relay client's periods then pass
    // as the test moves it).
    void StartRelayLink(TModuleSimOptions _Module = {}, TRelaySimOptions _Relay = {},
                        std::shared_ptr<TManualClock> _Clock = nullptr);
    // Asks for a relay connection as REMOTER: to the simulator's port unless _Port is given, to the module
    // started unless _SimIdentifier is given. Returns at once.
    void ConnectOverRelay(const std::string& _Password, std::uint16_t _Port = 0,
                          const std::string& _SimIdentifier = "");
    // Connects (USB) and waits until the module is identified and the connect sequence is over.
    bool ConnectModule();
    // Waits until the module is identified and the connect sequence is over.
    bool WaitForModule();
    bool WaitFor(const std::function<bool()>& _Done,
                 std::chrono::milliseconds _Timeout = std::chrono::seconds(20));
    void StopLink();

    // Queues a job on the data slot and waits until it is over; tells which callback ran.
    TCallbackRun RunQueuedJob(TJob _Job);
    // The command-channel requests the module received, as text.
    std::vector<std::string> Commands() const;
    std::string ConnectionEvent();
    // Writes the application log for this test (call it before StartLink); LogText stops the link, ends
    // the log and returns what it wrote.
    void CaptureLog();
    std::string LogText();
    // Waits until the module has had its status request, so the next request's number is known.
    void WaitForQuietLink();

    TQueueDispatcher m_Dispatcher;
    TFakeBusiness m_Business;
    TBusinessLink* m_BusinessLink = &m_Business; // what the link reports to; a fixture may put in its own
    std::unique_ptr<TModuleSimulator> m_Module;
    std::unique_ptr<TSimulatedHIDDevice> m_Device;
    std::unique_ptr<TSimulatedHIDEndpoint> m_Endpoint;
    std::unique_ptr<TRelayServerSimulator> m_Relay;
    std::string m_SimIdentifier; // the module's, over the relay
    std::unique_ptr<TConnectionManager> m_Manager;
    TTempFolder m_LogFolder;
    std::unique_ptr<TLogger> m_Logger;
};
