#include "connection/ConnectionManager.h"

#include "common/CommonMethods.h"
#include "common/Dispatcher.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "connection/BusinessLink.h"
#include "connection/DataSlot.h"
#include "connection/InformationSlot.h"
#include "connection/ModuleRequests.h"

#include <cctype>
#include <exception>
#include <utility>

namespace {

constexpr auto StopWait = std::chrono::milliseconds(3000);
constexpr auto ReopenPeriod = std::chrono::seconds(5);
constexpr const char* ManagerSender = "Execute (ConnectionManager)";

const char* ModeName(TConnectionMode _Mode) {
    switch (_Mode) {
    case cmUSB:
        return "USB";
    case cmTCP:
        return "TCP";
    default:
        return "None";
    }
}

TJob SilentPropertyJob(TJobType _JobType, std::string _Todo, TCallbackProcedure _Callback) {
    TJob job;
    job.JobType = _JobType;
    job.Todo = std::move(_Todo);
    job.CallbackProcedure = std::move(_Callback);
    job.SilentMode = true;
    // Raised only when a callback was given. It has to be computed from the job's member, because
    // _Callback has been moved from by now.
    job.ForcedCallback = static_cast<bool>(job.CallbackProcedure);
    job.Recursion = 2;
    return job;
}

// The firmware generation of a hardware description such as BRM2L*#5; 4 without "*#".

std::string WithParameter(std::string _Text, const std::string& _Parameter) {
    const auto placeholder = _Text.find("%s");
    // Fills only the first placeholder: "Version %s" with "3.x" becomes "Version 3.x". A text
    // without one comes back unchanged and the parameter is dropped.
    if (placeholder != std::string::npos) {
        _Text.replace(placeholder, 2, _Parameter);
    }
    return _Text;
}

} // namespace

TConnectionManager::TConnectionManager(TConnectorFactory _ConnectorFactory, bool _Autoconnect,
                                       std::shared_ptr<const TClock> _Clock)
    : TWorkerThread(ManagerSender), m_ConnectorFactory(std::move(_ConnectorFactory)),
      m_Clock(std::move(_Clock)) {
    AppLog(ltEvent, "Create (ConnectionManager)", "Create..");
    AppLog(ltInfo, "Create (ConnectionManager)", "Created.");
    if (_Autoconnect) {
        Connect();
    }
}

TConnectionManager::~TConnectionManager() {
    AppLog(ltEvent, "Destroy (ConnectionManager)", "Destroy..");
    DoBeforeDestroy();
    AppLog(ltInfo, "Destroy (ConnectionManager)", "Destroyed.");
}

void TConnectionManager::Start() {
    TWorkerThread::Start();
}

// Hands out a shared copy, so a caller can go on using the connector even if the manager replaces
// it meanwhile.
std::shared_ptr<TConnector> TConnectionManager::Connector() const {
    std::scoped_lock lock(m_ConnectorMutex);
    return m_Connector;
}

std::string TConnectionManager::OpenProblem() const {
    const std::shared_ptr<TConnector> connector = Connector();
    return connector ? connector->OpenProblem() : std::string();
}

std::string TConnectionManager::ProgressbarText() const {
    std::scoped_lock lock(const_cast<std::mutex&>(m_CriticalSection));
    return m_ProgressbarText;
}

// Opens nothing itself. The wish is stored before the notification, so the pass it wakes is sure
// to see it.
void TConnectionManager::Connect() {
    LogRemoterEvent("ReConnecting", false);
    AppLog(ltInfo, "Connect (ConnectionManager)", "Connecting..");
    m_Connect = true;
    m_Cancel = false;
    m_Signal.Notify();
}

void TConnectionManager::Connect(const TConnectorConfig& _ConnectorConfig) {
    {
        std::scoped_lock lock(m_ConfigMutex);
        m_ConnectorConfig = _ConnectorConfig;
    }
    // Until a link has come up once with this configuration, a failed attempt other than over USB
    // ends the request instead of being repeated. The configuration is stored before the wish is
    // raised, so the pass cannot open with the old one.
    m_FirstConnection = true;
    Connect();
}

void TConnectionManager::Disconnect() {
    if (m_IsIdentifiedModuleType == miYes) {
        LogRemoterEvent("ReDisconnecting", false);
    }
    m_Connect = false;
    m_Cancel = true;
    if (TDataSlot* slot = m_DataSlotHandle) {
        slot->SetCancel(true);
    }
    SetConnecting(false);
    SetDisconnecting(true);
    m_Signal.Notify();
}

void TConnectionManager::LogRemoterEvent(const std::string& _Event, bool _ToScreen) {
    if (StopRequested()) {
        return;
    }
    if (_ToScreen) {
        {
            std::scoped_lock lock(m_CriticalSection);
            m_RemoterEvent = _Event;
        }
        WakeMainThread();
    }
    if (m_RemoterEventLogEnabeld) {
        AppLog(ltInfo, "LogRemoterEvent (ConnectionManager)", _Event);
    }
}

bool TConnectionManager::GetRemoterEvent(std::string& _Event) {
    std::scoped_lock lock(m_CriticalSection);
    // Fetching empties the mailbox under the same lock, so an event is handed out once. With
    // nothing waiting, _Event is emptied and the result is false.
    _Event = std::exchange(m_RemoterEvent, std::string());
    return !_Event.empty();
}

void TConnectionManager::SetConnectionMode(TConnectionMode _ConnectionMode) {
    if (m_ConnectionMode.exchange(_ConnectionMode) == _ConnectionMode) {
        return;
    }
    m_Refactoring = true;
    if (OnWorkerThread()) {
        ReplaceConnector(_ConnectionMode);
    } else {
        // The replacement must not overlap a pass: the manager's thread does it first thing in its next one.
        m_ModeChangePending = true;
        m_Signal.Notify();
    }
}

void TConnectionManager::ReplaceConnector(TConnectionMode _ConnectionMode) {
    const char* sender = "SetConnectionMode (ConnectionManager)";
    try {
        // A slot that still holds the old connector keeps it alive; its writes to the closed link fail.
        if (const auto old = Connector()) {
            WakeSlots();
            if (old->IsConnected()) {
                old->Close();
            }
            AppLog(ltInfo, sender, "Destroy connector..");
            old->DoBeforeDestroy();
            old->SetPacketReceiver({});
        }
        AppLog(ltInfo, sender, "Create connector..");
        std::shared_ptr<TConnector> connector = m_ConnectorFactory(_ConnectionMode);
        connector->SetStateListener([this] { m_Signal.Notify(); });
        connector->SetPacketReceiver([this, identifier = connector->Identifier()](
                                         std::uint16_t _Channel, std::span<const std::uint8_t> _Data) {
            DeliverToSlots(identifier, _Channel, _Data);
        });
        std::scoped_lock lock(m_ConnectorMutex);
        m_Connector = std::move(connector);
    } catch (const std::exception& error) {
        AppLog(ltError, sender, error.what());
    }
    // A mode chosen meanwhile keeps the slots away until the next pass has replaced this connector too.
    m_Refactoring = m_ModeChangePending.load();
    WakeSlots();
    AppLog(ltInfo, sender, std::string("New connection mode is ") + ModeName(_ConnectionMode));
    LogRemoterEvent(std::string("ReConnectionMode: ") + ModeName(_ConnectionMode), false);
    InitSlots();
}

void TConnectionManager::InitSlots() {
    if (!m_InformationSlot) {
        m_InformationSlot = std::make_unique<TInformationSlot>(*this, 3, smLog);
        m_InformationSlotHandle = m_InformationSlot.get();
    }
    if (!m_StatusSlot) {
        m_StatusSlot = std::make_unique<TInformationSlot>(*this, 4, smStatus);
        m_StatusSlotHandle = m_StatusSlot.get();
    }
    if (!m_DataSlot) {
        m_DataSlot = std::make_unique<TDataSlot>(*this, 6, smData, Connector());
        m_DataSlotHandle = m_DataSlot.get();
    }
}

void TConnectionManager::FinalizeSlots() {
    const char* sender = "FinalizeSlots (ConnectionManager)";
    const auto finalize = [sender](TSlot* _Slot, const char* _Name) {
        if (!_Slot) {
            return;
        }
        AppLog(ltInfo, sender, std::string("Finalize ") + _Name + "..");
        _Slot->RequestStop();
        ServeMainThreadUntil([_Slot] { return _Slot->IsTerminated(); }, StopWait);
        _Slot->Finalize();
        AppLog(ltInfo, sender, std::string(_Name) + " is terminated");
    };
    finalize(m_StatusSlotHandle, "StatusSlot");
    finalize(m_InformationSlotHandle, "InformationSlot");
    finalize(m_DataSlotHandle, "DataSlot");
}

void TConnectionManager::DeliverToSlots(std::uint64_t _ConnectorIdentifier, std::uint16_t _Channel,
                                        std::span<const std::uint8_t> _Data) {
    for (TSlot* slot :
         {static_cast<TSlot*>(m_DataSlotHandle.load()), static_cast<TSlot*>(m_InformationSlotHandle.load()),
          static_cast<TSlot*>(m_StatusSlotHandle.load())}) {
        if (slot) {
            slot->DeliverToChannel(_ConnectorIdentifier, _Channel, _Data);
        }
    }
}

// The stopped slots go only once no connector can deliver to them any more.
void TConnectionManager::FreeSlots() {
    m_StatusSlotHandle = nullptr;
    m_InformationSlotHandle = nullptr;
    m_DataSlotHandle = nullptr;
    m_StatusSlot.reset();
    m_InformationSlot.reset();
    m_DataSlot.reset();
}

void TConnectionManager::BeforeFirstPass() {
    AppLog(ltInfo, ManagerSender, "Execute..");
    // USB unless a mode was asked for before the thread ran; the first pass carries that one out.
    if (m_ConnectionMode == cmNone) {
        SetConnectionMode(cmUSB);
    }
    InitSlots();
}

void TConnectionManager::Sleep(std::uint64_t _Generation) {
    m_Clock->WaitUntil(m_Signal, _Generation, m_ReopenDue.value_or(TDateTime::max()));
}

void TConnectionManager::AfterLastPass() {
    WakeMainThread();
    AppLog(ltInfo, ManagerSender, "Terminated.");
}

// Gives up a request the connector has refused. The goodbye comes before Disconnect, which would
// cancel the slot again, and before Close, which ends the link. The next pass sees the wish fall
// and reports the disconnection.
void TConnectionManager::WithdrawRequest(const std::shared_ptr<TConnector>& _Connector, const char* _Event) {
    LogRemoterEvent(_Event, true);
    DoBeforeDisconnect();
    Disconnect();
    _Connector->Close();
}

void TConnectionManager::Pass() {
    const bool wish = m_Connect;
    const bool previousWish = std::exchange(m_PreviousWish, wish);
    // Set again below while a reopening still waits for its period; a stale one would never let the
    // thread sleep.
    m_ReopenDue.reset();
    // Taken before the mode is read: a change that lands after this is replaced by the next pass.
    if (m_ModeChangePending.exchange(false)) {
        ReplaceConnector(m_ConnectionMode);
    }
    const auto connector = Connector();
    TLinkView view;
    view.HasConnector = connector != nullptr;
    view.Wish = wish;
    view.PreviousWish = previousWish;
    view.Connecting = m_Connecting;
    view.Connected = m_Connected;
    view.ConnectorConnected = connector && connector->IsConnected();
    switch (LinkStateOf(view)) {
    case lsNoConnector:
        return NoConnector();
    case lsIdle:
    case lsUp:
        break;
    case lsDown:
        OpenLink(connector);
        break;
    case lsOpening:
        WatchOpening(connector);
        break;
    case lsDisconnecting:
        CloseLink(connector);
        break;
    }
    FollowLink(connector, wish, previousWish);
}

void TConnectionManager::NoConnector() {
    SetConnected(false);
}

void TConnectionManager::OpenLink(const std::shared_ptr<TConnector>& _Connector) {
    SetConnecting(true);
    _Connector->Open(ConnectorConfig());
}

// The failures an opening can end in, each read once: only the first relay attempt after a connect request
// with parameters gives up on a failed connection; a later one is reopened.
void TConnectionManager::WatchOpening(const std::shared_ptr<TConnector>& _Connector) {
    const std::string key = _Connector->CustomProgressbarTextConst();
    if (!key.empty()) {
        ModifyProgressbar(m_ProgressbarConnectingCommonText, key);
    }
    const bool relay = m_ConnectionMode != cmUSB;
    if (m_FirstConnection && relay && _Connector->ConnectionFailed()) {
        WithdrawRequest(_Connector, "ReConenctionFailed");
    } else if (_Connector->UnknownDevice()) {
        WithdrawRequest(_Connector, "ReUnknownDevice");
    } else if (_Connector->AuthenticationFailed()) {
        WithdrawRequest(_Connector, "ReAuthenticationFailed");
    } else if (_Connector->Blocked()) {
        WithdrawRequest(_Connector, "ReBlockedByServer");
    } else if (relay && _Connector->ConnectionFailed()) {
        ReopenLostRelay(_Connector);
    }
}

void TConnectionManager::CloseLink(const std::shared_ptr<TConnector>& _Connector) {
    DoBeforeDisconnect();
    if (TDataSlot* slot = m_DataSlotHandle) {
        slot->SetWaitingRequest(false);
    }
    _Connector->Close();
}

void TConnectionManager::FollowLink(const std::shared_ptr<TConnector>& _Connector, bool _Wish,
                                    bool _PreviousWish) {
    // A log-in the relay refused the rights of is withdrawn by the next pass, never taken for a link.
    const bool isConnected =
        _Connector->IsConnected() && !(m_Connecting && _Connector->AuthenticationFailed());
    if (isConnected && m_Connected && _Connector->ConnectionCount() != m_ConnectionSeen) {
        // The link went down and came back between two passes: the module is lost all the same and
        // is identified again on the next pass.
        SetConnected(false);
    } else if ((_PreviousWish && !_Wish) || isConnected != m_Connected) {
        // A wish that has just risen leaves the opening in progress: the transport's next change of
        // state wakes the manager.
        SetConnected(isConnected);
    }
}

void TConnectionManager::WakeSlots() {
    for (TSlot* slot :
         {static_cast<TSlot*>(m_DataSlotHandle.load()), static_cast<TSlot*>(m_InformationSlotHandle.load()),
          static_cast<TSlot*>(m_StatusSlotHandle.load())}) {
        if (slot) {
            slot->Wake();
        }
    }
}

TConnectorConfig TConnectionManager::ConnectorConfig() {
    std::scoped_lock lock(m_ConfigMutex);
    return m_ConnectorConfig;
}

// A relay link that was up is reconnected by its client, but when that attempt fails too the client gives
// up (it empties its address): the wish to be connected stands, so the session is opened afresh, no more
// often than a connection attempt is allowed.
void TConnectionManager::ReopenLostRelay(const std::shared_ptr<TConnector>& _Connector) {
    const auto now = m_Clock->Now();
    // The first loss is reopened at once. After a reopening at second 10, a failure at second 12
    // sets the due time to 15 and returns; Execute sleeps until then, and at 15 the difference is
    // no longer below the period.
    if (m_LastReopen && now - *m_LastReopen < ReopenPeriod) {
        m_ReopenDue = *m_LastReopen + ReopenPeriod;
        return;
    }
    // Noted before the attempt, so one that fails or throws counts towards the period as well.
    m_LastReopen = now;
    AppLog(ltInfo, ManagerSender, "Connection lost for good; opening the session again..");
    _Connector->Close();
    _Connector->Open(ConnectorConfig());
}

void TConnectionManager::SetConnected(bool _Value) {
    if (_Value) {
        if (const auto connector = Connector()) {
            m_ConnectionSeen = connector->ConnectionCount();
        }
    }
    const bool wasConnected = m_Connected.exchange(_Value);
    if (TDataSlot* slot = m_DataSlotHandle) {
        // A job that is running when the link goes fails at once rather than asking a module that
        // cannot answer up to 255 times.
        slot->SetLinkLost(!_Value && wasConnected);
    }
    WakeSlots();
    WakeMainThread();
    const bool wasDisconnecting = m_Disconnecting;
    m_Disconnecting = false;
    if (!StopRequested()) {
        if (wasDisconnecting || (wasConnected && !_Value)) {
            DoAfterDisconnected();
        } else if (!wasConnected && _Value) {
            DoAfterConnected();
        }
    }
    SetConnecting(false);
    if (TBusinessLink* business = BusinessLink()) {
        business->LinkChanged();
    }
    WakeMainThread();
}

void TConnectionManager::SetConnecting(bool _Value) {
    // The exchange lets only a real change rewrite the text, so repeating the current value leaves
    // a more detailed progress line alone.
    if (m_Connecting.exchange(_Value) != _Value) {
        InitProgressbar();
        WakeMainThread();
    }
}

void TConnectionManager::SetDisconnecting(bool _Value) {
    if (m_Disconnecting.exchange(_Value) != _Value) {
        InitProgressbar();
    }
}

void TConnectionManager::InitProgressbar() {
    // With neither flag set the old text stays; HideProgressbar takes the display away through the
    // transfer mode.
    if (m_Connecting) {
        m_ProgressbarTransferMode = tmConnecting;
        if (m_ConnectionMode == cmUSB) {
            ModifyProgressbar(m_ProgressbarConnectingCommonText);
        } else {
            ModifyProgressbar(m_ProgressbarConnectingCommonText, "ConnectingConnectToServer");
        }
    } else if (m_Disconnecting) {
        ModifyProgressbar("Disconnecting");
    }
}

void TConnectionManager::ModifyProgressbar(const std::string& _Line1, const std::string& _Line2) {
    std::scoped_lock lock(m_CriticalSection);
    m_ProgressbarText = _Line2.empty() ? _Line1 : _Line1 + "\r\n" + _Line2;
}

void TConnectionManager::HideProgressbar() {
    m_ProgressbarTransferMode = tmNone;
    WakeMainThread();
}

template <class TPredicate>
void TConnectionManager::WaitFor(TPredicate _Done) {
    for (;;) {
        const auto generation = m_Signal.Generation();
        if (_Done() || m_Cancel || StopRequested()) {
            return;
        }
        m_Signal.WaitFor(generation, std::chrono::hours(1));
    }
}

void TConnectionManager::DoAfterConnected() {
    if (TDataSlot* slot = m_DataSlotHandle) {
        slot->SetCancel(false);
    }
    m_FirstConnection = false;
    GetModuleType();
    WaitFor([this] { return m_IsIdentifiedModuleType != miNone; });
    if (m_IsIdentifiedModuleType != miYes) {
        Disconnect();
    } else if (!m_Cancel) {
        InitUID();
        if (!m_Cancel) {
            LogRemoterEvent("ReConnected", false);
            if (TDataSlot* slot = m_DataSlotHandle) {
                AppLog(ltDebug, "DoAfterConnected (ConnectionManager)", "Waiting for NoWaiting operation..");
                WaitFor([slot] { return !slot->WaitingOperationProgress(); });
                AppLog(ltDebug, "DoAfterConnected (ConnectionManager)", "No NoWaiting operation.");
                // The keep-alive is due at once; the request flag goes last, so whoever sees it clear sees
                // a finished connect sequence.
                slot->SetTimeOfLastWrite(TDataSlot::TTime());
                slot->SetWaitingRequest(false);
            }
        }
    }
    HideProgressbar();
}

void TConnectionManager::DoAfterDisconnected() {
    LogRemoterEvent("ReDisconnected", false);
    HideProgressbar();
}

// Runs a job of the connect sequence on this thread; a disconnect, a cancel or the manager's stop ends
// its tries at once.
void TConnectionManager::RunDirectJob(const TJob& _Job, int _UnansweredTries) {
    if (TDataSlot* slot = m_DataSlotHandle) {
        slot->ExecuteJob(_Job, true, _UnansweredTries, [this] { return m_Cancel || StopRequested(); });
    }
}

void TConnectionManager::GetModuleType() {
    ModifyProgressbar(m_ProgressbarConnectingCommonText, "ConnectingGetModuleType");
    // Every module is judged afresh, never on the verdict of the one before.
    m_IsIdentifiedModuleType = miNone;
    {
        std::scoped_lock lock(m_CriticalSection);
        m_HardwareDescription.clear();
    }
    RunDirectJob(SilentPropertyJob(jtRead, "Version:HW_Description?",
                                   [this](const std::string& _Result) { GetModuleTypeSuccess(_Result); }));
}

void TConnectionManager::InitUID() {
    ModifyProgressbar(m_ProgressbarConnectingCommonText, "ConnectingInitUID");
    RunDirectJob(SilentPropertyJob(jtRead, "ID:UID?", [this](const std::string& _Result) {
        if (TBusinessLink* business = BusinessLink()) {
            business->InitUID(_Result);
        }
    }));
}

int TConnectionManager::FirmwareGeneration(const std::string& _Description) {
    const auto marker = _Description.find("*#");
    if (marker == std::string::npos) {
        return 4;
    }
    int generation = 0;
    for (std::size_t i = marker + 2;
         i < _Description.size() && std::isdigit(static_cast<unsigned char>(_Description[i])); ++i) {
        generation = generation * 10 + (_Description[i] - '0');
    }
    return generation;
}

std::string TConnectionManager::HardwareDescription() const {
    std::scoped_lock lock(m_CriticalSection);
    return m_HardwareDescription;
}

void TConnectionManager::GetModuleTypeSuccess(const std::string& _Result) {
    const char* sender = "GetModuleTypeSuccess (ConnectionManager)";
    const std::string& result = _Result;
    const std::string version = GetFileVersion("");
    const int programMajor = std::stoi(version.substr(0, version.find('.')));
    AppLog(ltDebug, sender, "Result = " + result);
    std::vector<std::string> pieces;
    Split('=', result, pieces);
    if (pieces.size() < 2 || pieces[1].empty()) {
        return;
    }
    const std::string& description = pieces[1];
    {
        std::scoped_lock lock(m_CriticalSection);
        m_HardwareDescription = description;
    }
    std::string message;
    if (description.find("BRM2L") != std::string::npos || description.find("BRM1") != std::string::npos) {
        m_MaxUserCount = description.find("BRM2L") != std::string::npos ? 20 : 1000;
        const int generation = FirmwareGeneration(description);
        if (generation == programMajor) {
            m_IsIdentifiedModuleType = miYes;
            m_Signal.Notify();
            WakeMainThread();
            return;
        }
        AppLog(ltInfo, sender,
               "Different module version. (rem: " + std::to_string(programMajor) +
                   ", module: " + std::to_string(generation) + ")");
        message = WithParameter(LangConstant(generation < programMajor ? "OldFirmware" : "OldRemoter"),
                                std::to_string(generation) + ".x");
    } else {
        std::string displayName;
        try {
            displayName = "(" + LangConstant(description.substr(0, description.find("*#"))) + ")";
        } catch (const ELanguageError&) {
            AppLog(ltInfo, sender, "Unknown ORVA module type: " + description);
        }
        message = WithParameter(LangConstant("KnownModuleType"), displayName);
    }
    m_IsIdentifiedModuleType = miNo;
    LogRemoterEvent(message, true);
    m_Signal.Notify();
    WakeMainThread();
}

void TConnectionManager::DoBeforeDisconnect(bool _AwaitGoodbye) {
    const char* sender = "DoBeforeDisconnect (ConnectionManager)";
    const auto connector = Connector();
    if (!connector || !connector->IsConnected()) {
        AppLog(ltInfo, sender, "Connector is not assigned.");
        return;
    }
    AppLog(ltInfo, sender, "Do before disconnect todos..");
    TDataSlot* slot = m_DataSlotHandle;
    if (slot && slot->HasJob()) {
        AppLog(ltInfo, sender, "Cancel actual job..");
        slot->SetCancel(true);
        slot->WaitUntilNoJob(std::chrono::hours(1));
    }
    if (m_ConnectionMode == cmUSB) {
        AppLog(ltInfo, sender, "Say bye to module..");
        if (_AwaitGoodbye) {
            TJob goodbye;
            goodbye.JobType = jtWrite;
            goodbye.Todo = "REM:STOP=1";
            goodbye.SilentMode = true;
            goodbye.Recursion = 2;
            if (slot) {
                slot->SetCancel(false);
                // A module that does not answer its goodbye is not kept waiting for: one try only.
                slot->ExecuteJob(goodbye, true, 1);
            }
        } else {
            // The program is closing: the module is told, its answer is not waited for.
            connector->Write(6, PropertyLine("REM:STOP=1"));
        }
    }
    AppLog(ltInfo, sender, "Success");
}

void TConnectionManager::DoBeforeDestroy() {
    const char* sender = "DoBeforeDestroy (ConnectionManager)";
    if (!RequestStop()) {
        return;
    }
    m_Cancel = true;
    if (TDataSlot* slot = m_DataSlotHandle) {
        slot->SetCancel(true);
    }
    if (Started()) {
        ServeMainThreadUntil([this] { return Terminated(); }, StopWait);
        Join();
    }
    if (m_Connected) {
        DoBeforeDisconnect(false);
    }
    AppLog(ltInfo, sender, "FinalizeSlots..");
    FinalizeSlots();
    if (const auto connector = Connector()) {
        AppLog(ltInfo, sender, "Dispose connector..");
        if (connector->IsConnected()) {
            connector->Close();
        }
        connector->DoBeforeDestroy();
        connector->SetPacketReceiver({});
        std::scoped_lock lock(m_ConnectorMutex);
        m_Connector.reset();
        AppLog(ltInfo, sender, "Connector disposed");
    }
    FreeSlots();
    AppLog(ltInfo, sender, "Finalize ready");
}
