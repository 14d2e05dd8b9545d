#include "cli/CliSession.h"

#include "BuildSettings.h"
#include "business/BusinessManager.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"
#include "connection/DataSlot.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

std::atomic<bool> s_Interrupted{false};

extern "C" void OnInterrupt(int) {
    s_Interrupted = true;
}

// The windows poll every 100 ms; a command that ends the program when the module is done waits less.
constexpr auto Tick = std::chrono::milliseconds(10);

std::string PromptWithoutEcho(const std::string& _Prompt) {
    std::cerr << _Prompt << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << '\n';
    return line;
}

} // namespace

TBusinessManager& CliBusiness() {
    return dynamic_cast<TBusinessManager&>(*g_BusinessManager.load());
}

TConnectionManager& CliConnection() {
    return *g_ConnectionManager.load();
}

TCliSession::TCliSession(const TCliOptions& _Options, TQueueDispatcher& _MainThread)
    : m_Options(_Options), m_MainThread(_MainThread) {
    std::signal(SIGINT, OnInterrupt);
}

TCliSession::~TCliSession() {
    Disconnect();
}

bool TCliSession::Interrupted() {
    return s_Interrupted;
}

bool TCliSession::WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    while (!_Done()) {
        if (s_Interrupted || std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        m_MainThread.Pump(Tick);
    }
    return true;
}

std::string TCliSession::Password() const {
    if (!m_Options.PasswordFile.empty()) {
        std::ifstream file(m_Options.PasswordFile);
        std::string password;
        std::getline(file, password);
        return password;
    }
    if (const char* password = std::getenv("REMOTER_PASSWORD")) {
        return password;
    }
    return isatty(STDIN_FILENO) ? PromptWithoutEcho("Connection password: ") : std::string();
}

TCliExit TCliSession::Connect() {
    TConnectionManager& manager = CliConnection();
    if (m_Options.Connection == ccTCP) {
        manager.SetConnectionMode(cmTCP);
        WaitFor([&] { return !manager.Refoctoring() && manager.ConnectionMode() == cmTCP; },
                std::chrono::seconds(5));
        TConnectorConfig config;
        config.ServerAddress = m_Options.Host;
        config.ServerPort = m_Options.Port;
        config.UserName = "REMOTER";
        config.Password = m_Password = Password();
        config.SimIdentifier = m_Options.SimIdentifier;
        manager.Connect(config);
    } else {
        const char* password = std::getenv("REMOTER_PASSWORD");
        m_Password = password ? password : std::string(BuildSettings::FactoryPassword);
        manager.Connect();
    }
    std::string refusal;
    const bool connected = WaitFor(
        [&] {
            std::string event;
            if (manager.GetRemoterEvent(event)) {
                refusal = event;
            }
            return !refusal.empty() ||
                   (manager.Connected() && !manager.Connecting() &&
                    manager.IsIdentifiedModuleType() == miYes && !g_DataSlot.load()->WaitingRequest());
        },
        std::chrono::seconds(m_Options.ConnectTimeoutSeconds));
    if (connected && refusal.empty()) {
        m_Connected = true;
        return ceDone;
    }
    if (refusal == "ReConenctionFailed") {
        refusal = "the relay server could not be reached";
    } else if (refusal == "ReAuthenticationFailed") {
        refusal = "wrong password";
    } else if (refusal == "ReBlockedByServer") {
        refusal = "blocked by the relay server";
    } else if (refusal.empty()) {
        refusal = s_Interrupted                   ? "cancelled"
                  : m_Options.Connection == ccTCP ? "no answer from the module"
                                                  : "no module found";
    }
    std::cerr << "remoter-cli: no connection: " << refusal << '\n';
    Disconnect();
    return ceNoConnection;
}

void TCliSession::ShowProgress(const std::string& _What) const {
    if (m_Options.Quiet || !isatty(STDERR_FILENO)) {
        return;
    }
    const TBusinessManager& business = CliBusiness();
    const int total = business.OperationTotal();
    const int index = business.OperationIndex();
    const int width = 30;
    const int filled = total > 0 ? std::min(width, index * width / total) : 0;
    std::fprintf(stderr, "\r%s [%s%s] %d/%d", _What.c_str(), std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), index, total);
}

TCliExit TCliSession::RunOperation(const std::function<void()>& _Start, const std::string& _What) {
    TBusinessManager& business = CliBusiness();
    _Start();
    const bool over = WaitFor(
        [&] {
            ShowProgress(_What);
            return business.OperationStatus() != osInProgress || !CliConnection().Connected();
        },
        std::chrono::hours(24));
    if (!m_Options.Quiet && isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "\r%80s\r", "");
    }
    if (!over) {
        business.Cancel();
        std::cerr << "remoter-cli: " << _What << ": cancelled\n";
        return ceFailed;
    }
    if (business.OperationStatus() == osSuccess) {
        return ceDone;
    }
    const std::string key = business.MessageText();
    std::cerr << "remoter-cli: " << _What << " failed"
              << (key.empty() ? std::string(": the link was lost") : " (" + key + ")") << '\n';
    return ceFailed;
}

void TCliSession::Disconnect() {
    TConnectionManager& manager = CliConnection();
    if (!m_Connected && !manager.Connecting()) {
        return;
    }
    m_Connected = false;
    manager.Disconnect();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((manager.Connected() || manager.Disconnecting()) && std::chrono::steady_clock::now() < deadline) {
        m_MainThread.Pump(Tick);
    }
}
