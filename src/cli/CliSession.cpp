#include "cli/CliSession.h"

#include "BuildSettings.h"
#include "business/BusinessManager.h"
#include "business/StallWatch.h"
#include "cli/InterruptWatcher.h"
#include "cli/WriteReport.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionManager.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace {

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
    : m_Options(_Options), m_MainThread(_MainThread) {}

bool TCliSession::WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const bool done =
        m_MainThread.ServeUntil([&] { return TInterruptWatcher::Interrupted() || _Done(); }, _Timeout);
    return done && !TInterruptWatcher::Interrupted();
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
    const TBusinessManager& business = CliBusiness();
    if (m_Options.Connection == ccTCP) {
        manager.SetConnectionMode(cmTCP);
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
            return !refusal.empty() || business.ModuleReady();
        },
        std::chrono::seconds(m_Options.ConnectTimeoutSeconds));
    if (connected && refusal.empty()) {
        return ceDone;
    }
    std::cerr << "remoter-cli: no connection: " << Refusal(refusal) << '\n';
    return ceNoConnection;
}

std::string TCliSession::Refusal(std::string _Event) const {
    if (_Event == "ReConenctionFailed") {
        return "the relay server could not be reached";
    }
    if (_Event == "ReAuthenticationFailed") {
        return "wrong password";
    }
    if (_Event == "ReBlockedByServer") {
        return "blocked by the relay server";
    }
    if (!_Event.empty()) {
        return _Event;
    }
    if (TInterruptWatcher::Interrupted()) {
        return "cancelled";
    }
    const TConnectionManager& manager = CliConnection();
    if (manager.Connected() && manager.IsIdentifiedModuleType() == miNone) {
        return "the module was found but does not answer";
    }
    return m_Options.Connection == ccTCP ? "no answer from the module" : "no module found";
}

void TCliSession::ShowProgress(const std::string& _What) const {
    if (m_Options.Quiet || !isatty(STDERR_FILENO)) {
        return;
    }
    const TOperationProgress progress = CliBusiness().Progress();
    const int width = 30;
    const int filled = progress.Total > 0 ? std::min(width, progress.Index * width / progress.Total) : 0;
    std::fprintf(stderr, "\r%s [%s%s] %d/%d", _What.c_str(), std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), progress.Index, progress.Total);
}

TCliSession::TFollowEnd TCliSession::Follow(const std::string& _What) {
    const TBusinessManager& business = CliBusiness();
    using TClock = TStallWatch::TClock;
    TStallWatch watch(std::chrono::seconds(m_Options.TimeoutSeconds), TClock::now());
    for (;;) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(watch.Deadline() - TClock::now());
        m_MainThread.ServeUntil(
            [&] {
                ShowProgress(_What);
                watch.Note(business.Progress(), TClock::now());
                return TInterruptWatcher::Interrupted() || business.OperationStatus() != osInProgress ||
                       !CliConnection().Connected() || watch.Stalled(TClock::now());
            },
            std::max(wait, std::chrono::milliseconds(0)));
        if (TInterruptWatcher::Interrupted()) {
            return feInterrupted;
        }
        if (business.OperationStatus() != osInProgress) {
            return feEnded;
        }
        if (!CliConnection().Connected()) {
            return feLinkLost;
        }
        if (watch.Stalled(TClock::now())) {
            return feStalled;
        }
    }
}

TCliExit TCliSession::RunOperation(const std::function<void()>& _Start, const std::string& _What) {
    TBusinessManager& business = CliBusiness();
    _Start();
    const TFollowEnd end = Follow(_What);
    if (!m_Options.Quiet && isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "\r%80s\r", "");
    }
    if (end != feEnded) {
        business.Cancel();
    }
    const TOperationOutcome outcome = business.LastOutcome();
    if (!outcome.Written.BackupPath.empty()) {
        std::cerr << "remoter-cli: backup of the module's "
                  << (outcome.DataType == dtUsers ? "users" : "settings") << ": "
                  << outcome.Written.BackupPath << '\n';
    }
    if (end == feEnded && outcome.Status == osSuccess) {
        return ceDone;
    }
    std::string why;
    switch (end) {
    case feInterrupted:
        why = ": cancelled";
        break;
    case feStalled:
        why = ": no answer from the module for " + std::to_string(m_Options.TimeoutSeconds) + " s";
        break;
    case feLinkLost:
        why = " failed: the link was lost";
        break;
    case feEnded:
        why = " failed" + (outcome.FailureKey.empty() ? std::string(": the link was lost")
                                                      : " (" + outcome.FailureKey + ")");
        break;
    }
    const std::string report = WriteReport(outcome);
    std::cerr << "remoter-cli: " << _What << why << (report.empty() ? "" : ": " + report) << '\n';
    return ceFailed;
}
