#include "transport/TCPConnector.h"

#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "transport/TCPClient.h"

namespace {

constexpr std::uint16_t CommandChannel = 6;
constexpr std::uint16_t StatusChannel = 4;
// How the data channel sees an acknowledgement without content: an empty answer.
constexpr std::string_view EmptyAnswer = "\r\nOK\r\n";

std::span<const std::uint8_t> BytesOf(std::string_view _Text) {
    return {reinterpret_cast<const std::uint8_t*>(_Text.data()), _Text.size()};
}

} // namespace

TTCPConnector::TTCPConnector(std::shared_ptr<const TClock> _Clock) {
    AppLog(ltInfo, "Create (TCPConnector)", "Create..");
    m_TCPClient = std::make_unique<TTCPClient>(
        this, &m_Signal, [this] { LoggedIn(); }, [this] { StateChanged(); }, std::move(_Clock));
    AppLog(ltInfo, "Create (TCPConnector)", "Created.");
    // Comes last because the overrides that the thread runs use m_TCPClient without checking that
    // it exists.
    StartThread();
}

TTCPConnector::~TTCPConnector() {
    AppLog(ltInfo, "Destroy (TCPConnector)", "Finalize..");
    DoBeforeDestroy();
    AppLog(ltInfo, "Destroy (TCPConnector)", "Finalized.");
}

void TTCPConnector::DoBeforeDestroy() {
    // The exchange lets the first caller through and turns later calls away, so an explicit call
    // followed by the destructor's stops the client once.
    if (m_Disposed.exchange(true)) {
        return;
    }
    AppLog(ltInfo, "Destroy (DoBeforeDestroy)", "Dispose..");
    TConnector::DoBeforeDestroy();
    m_TCPClient->DoBeforeDestroy();
    AppLog(ltInfo, "Destroy (DoBeforeDestroy)", "Disposed.");
}

void TTCPConnector::Open(const TConnectorConfig& _ConnectorConfig) {
    if (m_Active) {
        return;
    }
    m_ConnectingToModule = false;
    m_TCPClient->Open(_ConnectorConfig.ServerAddress, static_cast<std::uint16_t>(_ConnectorConfig.ServerPort),
                      _ConnectorConfig.SimIdentifier,
                      _ConnectorConfig.UserName + ":" + _ConnectorConfig.Password, true);
    TConnector::Open(_ConnectorConfig);
}

void TTCPConnector::Close() {
    AppLog(ltInfo, "Close (TCPConnector)", "Close..");
    m_TCPClient->Close();
    m_ConnectingToModule = false;
    TConnector::Close();
    // Comes after both closes, so that a thread woken from its wait finds the link already down.
    m_Signal.Notify();
    AppLog(ltInfo, "Close (TCPConnector)", "Closed.");
}

// The channel picks the two-letter prefix: "abc" on channel 6 goes out as "CMabc", on channel 4 as
// "STabc". Another index sends nothing and returns false.
bool TTCPConnector::Write(std::uint16_t _Index, const std::string& _Data) {
    const char* sender = "Write (TCPConnector)";
    if (AppLogOn(ltInfo)) {
        AppLog(ltInfo, sender, " Index = " + std::to_string(_Index) + ", Data = " + WithoutSecrets(_Data));
    }
    bool written = false;
    if (_Index == CommandChannel) {
        written = m_TCPClient->WriteToCM("CM" + _Data);
    } else if (_Index == StatusChannel) {
        written = m_TCPClient->WriteToST("ST" + _Data);
    } else {
        return false;
    }
    AppLog(ltInfo, sender, written ? "Success." : "Failed.");
    return written;
}

// Waits on both streams at once, so that a status text goes on as soon as it arrives, and passes on at
// most one text of each.
void TTCPConnector::ReadDataFromUnderLayer() {
    // Fixed before the loop, so that wake-ups which bring no text don't prolong the wait.
    const auto deadline = std::chrono::steady_clock::now() + TTCPClient::AnswerWait();
    for (;;) {
        // Taken before the checks: a text queued after DeliverQueuedTexts has looked, but before
        // the wait, has then already advanced the generation, and WaitUntil returns at once
        // instead of sleeping through it.
        const auto generation = m_Signal.Generation();
        if (DoTerminate() || !GetIsConnected() || DeliverQueuedTexts() ||
            std::chrono::steady_clock::now() >= deadline) {
            return;
        }
        m_Signal.WaitUntil(generation, deadline);
    }
}

bool TTCPConnector::DeliverQueuedTexts() {
    bool delivered = false;
    std::string text;
    if (m_TCPClient->ReadFromCMLoggedIn(text)) {
        DispatchOnReceiveEvent(CommandChannel, BytesOf(text.empty() ? EmptyAnswer : std::string_view(text)));
        delivered = true;
    }
    if (m_TCPClient->ReadFromST(text)) {
        DispatchOnReceiveEvent(StatusChannel, BytesOf(text));
        delivered = true;
    }
    return delivered;
}

// While the link is down the thread has nothing to read: it waits for the client to report a change, for
// Close or for the stop request, each of which notifies the signal.
void TTCPConnector::DoOtherTodos() {
    const auto generation = m_Signal.Generation();
    if (!m_Active || DoTerminate() || GetIsConnected()) {
        return;
    }
    m_Signal.WaitUntil(generation, std::chrono::steady_clock::time_point::max());
}

void TTCPConnector::LoggedIn() {
    // The flag is cleared by Open and Close, so the progress text is set at the first log-in after
    // them and not again when the client reconnects, whereas ConnectionOpened runs for each
    // log-in.
    if (!m_ConnectingToModule.exchange(true)) {
        SetCustomProgressbarTextConst("ConnectingToModule");
    }
    ConnectionOpened();
}

bool TTCPConnector::GetIsConnected() const {
    return m_TCPClient->IsConnected() && m_TCPClient->IsAuthenticated();
}

bool TTCPConnector::GetConnectionFailed() {
    return m_TCPClient->ConnectionFailed();
}

TUserAccessLevel TTCPConnector::GetUserAccessLevel() const {
    return m_TCPClient->UserAccessLevel();
}

bool TTCPConnector::GetAuthenticationFailed() {
    return m_TCPClient->AuthenticationFailed();
}

bool TTCPConnector::GetUnknownDevice() const {
    // The cause counts only together with the failure flag.
    return m_TCPClient->AuthenticationFailed() &&
           m_TCPClient->CasueOfAuthenticationFailed() == TTCPClient::UnknownDeviceCause;
}
