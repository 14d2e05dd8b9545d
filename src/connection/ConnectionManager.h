#pragma once

#include "common/Clock.h"
#include "common/WakeSignal.h"
#include "common/WorkerThread.h"
#include "connection/ConnectionControl.h"
#include "connection/Connector.h"
#include "connection/Job.h"
#include "connection/LinkState.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

class TBusinessLink;
class TDataSlot;
class TInformationSlot;

// Makes the connector of a connection mode.
using TConnectorFactory = std::function<std::shared_ptr<TConnector>(TConnectionMode _ConnectionMode)>;

// Owns the link to the module: the one current connector and the three slots. It turns the user's wish
// to be connected into an open link, identifies the module and refuses the ones this program cannot
// serve, reopens a lost link, says goodbye to a USB module before closing, and reports through a
// one-event mailbox. The user interface only sets requests and reads flags; nothing here waits for it.
// The slots it owns learn the connector and the business link from it, and the connector delivers what
// it receives to them through it: nothing of one link is shared with another in the same process.
class TConnectionManager final : public TConnectionControl, private TWorkerThread {
public:
    // _ConnectorFactory makes the connector of a connection mode (USB or TCP).
    // _Clock measures the period between reopenings of a lost relay session.
    explicit TConnectionManager(TConnectorFactory _ConnectorFactory, bool _Autoconnect = false,
                                std::shared_ptr<const TClock> _Clock = TSystemClock::Instance());
    ~TConnectionManager() override;
    TConnectionManager(const TConnectionManager&) = delete;
    TConnectionManager& operator=(const TConnectionManager&) = delete;

    // What the link's workers report to; the creator sets it before Start (none: nothing is reported).
    void SetBusinessLink(TBusinessLink* _Business) { m_BusinessLink = _Business; }
    TBusinessLink* BusinessLink() const { return m_BusinessLink; }
    // The creator starts the thread.
    void Start();
    void Connect() override;
    void Connect(const TConnectorConfig& _ConnectorConfig) override;
    void Disconnect() override;
    void SetConnectionMode(TConnectionMode _ConnectionMode) override;
    // Says goodbye to a connected module, stops the thread and the slots and disposes of the connector.
    void DoBeforeDestroy();

    void LogRemoterEvent(const std::string& _Event, bool _ToScreen);
    // Read-once: the event waiting for the screen.
    bool GetRemoterEvent(std::string& _Event) override;
    // Judges the identification answer; called on the main thread.
    void GetModuleTypeSuccess(const std::string& _Result);

    bool DoTerminateThread() const { return StopRequested(); }
    bool IsTerminated() const { return Terminated(); }
    bool Connecting() const override { return m_Connecting; }
    bool Connected() const override { return m_Connected; }
    bool Disconnecting() const override { return m_Disconnecting; }
    bool Refactoring() const { return m_Refactoring; }
    bool Cancel() const { return m_Cancel; }
    TConnectionMode ConnectionMode() const override { return m_ConnectionMode; }
    std::shared_ptr<TConnector> Connector() const;
    std::string OpenProblem() const override;
    TUserAccessLevel UserAccessLevel() const override { return m_UserAccessLevel; }
    int MaxUserCount() const override { return m_MaxUserCount; }
    TModuleIdentification IsIdentifiedModuleType() const override { return m_IsIdentifiedModuleType; }
    // The module's answer to the hardware description query ("BRM1L*#5"), empty before one came.
    std::string HardwareDescription() const override;
    // The firmware generation a hardware description names: the number after "*#", 4 without one.
    static int FirmwareGeneration(const std::string& _Description);
    TTransferMode ProgressbarTransferMode() const override { return m_ProgressbarTransferMode; }
    bool ProgressbarCancelButtonIsEnabled() const { return m_ProgressbarCancelButtonIsEnabled; }
    int ProgressbarPosition() const { return m_ProgressbarPosition; }
    int ProgressbarMax() const { return m_ProgressbarMax; }
    std::string ProgressbarText() const override;
    TDataSlot* DataSlot() const override { return m_DataSlotHandle; }
    TInformationSlot* StatusSlot() const override { return m_StatusSlotHandle; }

private:
    void BeforeFirstPass() override;
    void Pass() override;
    void Sleep(std::uint64_t _Generation) override;
    void AfterLastPass() override;
    // The handlers of the pass's states (see TLinkState).
    void NoConnector();
    void OpenLink(const std::shared_ptr<TConnector>& _Connector);
    void WatchOpening(const std::shared_ptr<TConnector>& _Connector);
    void CloseLink(const std::shared_ptr<TConnector>& _Connector);
    // Brings the manager's view of the link in line with the connector's.
    void FollowLink(const std::shared_ptr<TConnector>& _Connector, bool _Wish, bool _PreviousWish);
    void ReplaceConnector(TConnectionMode _ConnectionMode);
    void WithdrawRequest(const std::shared_ptr<TConnector>& _Connector, const char* _Event);
    void ReopenLostRelay(const std::shared_ptr<TConnector>& _Connector);
    TConnectorConfig ConnectorConfig();
    void SetConnected(bool _Value);
    void SetConnecting(bool _Value);
    void SetDisconnecting(bool _Value);
    void InitProgressbar();
    void ModifyProgressbar(const std::string& _Line1, const std::string& _Line2 = "");
    void HideProgressbar();
    void DoAfterConnected();
    void DoAfterDisconnected();
    void DoBeforeDisconnect(bool _AwaitGoodbye = true);
    void RunDirectJob(const TJob& _Job, int _UnansweredTries = 255);
    void GetModuleType();
    void InitUID();
    void InitSlots();
    void WakeSlots();
    void FinalizeSlots();
    void FreeSlots();
    // Called on the connector's thread for every packet it receives.
    void DeliverToSlots(std::uint64_t _ConnectorIdentifier, std::uint16_t _Channel,
                        std::span<const std::uint8_t> _Data);
    // Waits, on this thread, until _Done returns true, the user cancels or the manager stops.
    template <class TPredicate>
    void WaitFor(TPredicate _Done);

    const TConnectorFactory m_ConnectorFactory;
    std::atomic<TBusinessLink*> m_BusinessLink{nullptr};
    // The slots; the handles name them for the other threads and are cleared before the slots go.
    std::unique_ptr<TInformationSlot> m_InformationSlot;
    std::unique_ptr<TInformationSlot> m_StatusSlot;
    std::unique_ptr<TDataSlot> m_DataSlot;
    std::atomic<TInformationSlot*> m_InformationSlotHandle{nullptr};
    std::atomic<TInformationSlot*> m_StatusSlotHandle{nullptr};
    std::atomic<TDataSlot*> m_DataSlotHandle{nullptr};
    std::atomic<bool> m_Connecting{false};
    std::atomic<bool> m_Disconnecting{false};
    std::atomic<bool> m_Connected{false};
    std::atomic<TConnectionMode> m_ConnectionMode{cmNone};
    mutable std::mutex m_CriticalSection; // guards m_RemoterEvent, the progress text, m_HardwareDescription
    std::string m_RemoterEvent;
    std::atomic<bool> m_Connect{false};
    bool m_PreviousWish = false;         // m_Connect as the pass before saw it; manager's thread
    mutable std::mutex m_ConnectorMutex; // guards m_Connector
    std::shared_ptr<TConnector> m_Connector;
    const bool m_RemoterEventLogEnabeld = true;
    std::atomic<TUserAccessLevel> m_UserAccessLevel{ualNone};
    std::atomic<int> m_MaxUserCount{0};
    std::atomic<TModuleIdentification> m_IsIdentifiedModuleType{miNone};
    std::string m_HardwareDescription; // guarded by m_CriticalSection
    std::atomic<TTransferMode> m_ProgressbarTransferMode{tmNone};
    std::atomic<int> m_ProgressbarMax{0};
    std::atomic<int> m_ProgressbarPosition{0};
    std::atomic<bool> m_ProgressbarCancelButtonIsEnabled{true};
    std::string m_ProgressbarText; // guarded by m_CriticalSection
    const std::string m_ProgressbarConnectingCommonText = "Connecting";
    std::mutex m_ConfigMutex; // guards m_ConnectorConfig
    TConnectorConfig m_ConnectorConfig;
    std::atomic<bool> m_Refactoring{false};
    std::atomic<bool> m_Cancel{false};
    std::atomic<bool> m_FirstConnection{true};
    std::atomic<bool> m_ModeChangePending{false};
    const std::shared_ptr<const TClock> m_Clock;
    std::optional<TDateTime> m_LastReopen; // manager's thread only
    // A reopening waits for its period; everything else the manager waits for wakes it. Manager's thread.
    std::optional<TDateTime> m_ReopenDue;
    std::uint64_t m_ConnectionSeen =
        0; // the connector's connection count when the link came up; manager's thread
};
