/*
 * Opens the connection to the module and carries single operations through to an exit code,
 * telling the user on standard error what happens. Connect finds the password, starts the
 * connection manager and waits until the module is ready, a refusal arrives or time runs out.
 * RunOperation starts an operation, and Follow watches it until it ends, stalls, loses the link or
 * is interrupted. Waiting is done by serving the main thread's queue, with the conditions tested
 * from there.
 */
#include "cli/CliSession.h"

#include "BuildSettings.h"
#include "business/BusinessFacade.h"
#include "business/StallWatch.h"
#include "cli/FailureText.h"
#include "cli/InterruptWatcher.h"
#include "cli/PasswordFile.h"
#include "cli/ProgressBar.h"
#include "cli/TerminalPrompt.h"
#include "cli/TerminalWidth.h"
#include "cli/WriteReport.h"
#include "common/QueueDispatcher.h"
#include "connection/ConnectionControl.h"
#include "connection/Connector.h"
#include "transport/HidapiBackend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int WaitingLineAfterMs = 1000;

// What keeps a report socket from being a module's.
std::string WhyNoModule(const TCliOptions& _Options) {
    if (_Options.Connection != ccUSBSocket) {
        return {};
    }
    // With an error_code the status query does not throw, so a path that cannot be examined still
    // ends in a message.
    std::error_code error;
    const auto status = std::filesystem::status(_Options.SocketPath, error);
    if (!std::filesystem::exists(status)) {
        return ": there is no report socket " + _Options.SocketPath;
    }
    if (!std::filesystem::is_socket(status)) {
        return ": " + _Options.SocketPath + " is not a socket";
    }
    return {};
}

// Where the connection goes, for --verbose.
std::string Destination(const TCliOptions& _Options) {
    switch (_Options.Connection) {
    case ccUSBSocket:
        return "the module on the report socket " + _Options.SocketPath;
    case ccDemo:
        return "the built-in simulated module";
    case ccTCP:
        return "the module of SIM " + _Options.SimIdentifier + " through the relay server " + _Options.Host +
               ":" + std::to_string(_Options.Port);
    case ccUSB:
        break;
    }
    return "the module on USB";
}

// The connection manager's progress line, said in words.
std::string StepOf(const std::string& _Progress) {
    // The key is what follows the first line break: "text\r\nConnectingInitUID" gives
    // "ConnectingInitUID". Without a break the key is empty, which ShowStep ignores; a key without
    // words here is shown as it is.
    const auto line = _Progress.find("\r\n");
    const std::string key = line == std::string::npos ? std::string() : _Progress.substr(line + 2);
    if (key == "ConnectingConnectToServer") {
        return "reaching the relay server";
    }
    if (key == "ConnectingToModule") {
        return "reaching the module through the relay server";
    }
    if (key == "ConnectingGetModuleType") {
        return "asking the module's type";
    }
    if (key == "ConnectingInitUID") {
        return "reading the module's UID";
    }
    return key;
}

} // namespace

TCliSession::TCliSession(const TCliOptions& _Options, TQueueDispatcher& _MainThread,
                         TBusinessFacade& _Business, TConnectionControl& _Connection)
    : m_Options(_Options), m_MainThread(_MainThread), m_Business(_Business), m_Connection(_Connection) {}

// An interrupt ends the wait early and makes the result false even if _Done has come true as well,
// so callers need not tell the two apart before giving up.
bool TCliSession::WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) {
    const bool done =
        m_MainThread.ServeUntil([&] { return TInterruptWatcher::Interrupted() || _Done(); }, _Timeout);
    return done && !TInterruptWatcher::Interrupted();
}

// The password file, else REMOTER_PASSWORD, else _Otherwise. Nothing when the file cannot be read.
std::optional<std::string> TCliSession::GivenPassword(const std::function<std::string()>& _Otherwise) const {
    // A password file that was named but cannot be read ends the search: falling back to another
    // source would hide the mistake.
    if (!m_Options.PasswordFile.empty()) {
        std::string problem;
        std::optional<std::string> password = ReadPasswordFile(m_Options.PasswordFile, problem);
        if (!password) {
            std::cerr << "remoter-cli: " << m_Options.PasswordFile << ": " << problem << '\n';
        }
        return password;
    }
    // A variable that is set but empty counts as given, so _Otherwise is not asked.
    if (const char* password = std::getenv("REMOTER_PASSWORD")) {
        return password;
    }
    return _Otherwise();
}

TCliExit TCliSession::Connect() {
    TConnectionControl& manager = m_Connection;
    const TBusinessFacade& business = m_Business;
    // Tests the same sources as GivenPassword before anything is started: without a terminal the
    // prompt could not be shown, and the relay would be tried with an empty password.
    if (m_Options.Connection == ccTCP && m_Options.PasswordFile.empty() &&
        std::getenv("REMOTER_PASSWORD") == nullptr && !isatty(STDIN_FILENO)) {
        std::cerr << "remoter-cli: no password given, and no terminal to ask for one on: give it with "
                     "--password-file FILE or in REMOTER_PASSWORD\n";
        return ceUsage;
    }
    // Over USB the module asks for no password; the one given is the current one for a password change.
    const std::optional<std::string> password = GivenPassword([this] {
        if (m_Options.Connection != ccTCP) {
            return std::string(BuildSettings::FactoryPassword);
        }
        return isatty(STDIN_FILENO) ? PromptWithoutEcho("Connection password: ") : std::string();
    });
    if (!password) {
        return ceBadFile;
    }
    m_Password = *password;
    if (m_Options.Connection == ccTCP) {
        manager.SetConnectionMode(cmTCP);
        TConnectorConfig config;
        config.ServerAddress = m_Options.Host;
        config.ServerPort = m_Options.Port;
        config.UserName = "REMOTER";
        config.Password = m_Password;
        config.SimIdentifier = m_Options.SimIdentifier;
        manager.Connect(config);
    } else {
        manager.Connect();
    }
    ShowStep("connecting to " + Destination(m_Options));
    std::string refusal;
    // Runs repeatedly while waiting, so it also shows the connection's steps. A refusal is kept in
    // the variable outside because it has to survive until the message below; it ends the wait
    // just as readiness does.
    const auto done = [&] {
        ShowConnectionSteps();
        std::string event;
        if (manager.GetRemoterEvent(event)) {
            refusal = event;
        }
        return !refusal.empty() || business.ModuleReady();
    };
    const std::chrono::milliseconds timeout = std::chrono::seconds(m_Options.ConnectTimeoutSeconds);
    // A module that is there answers at once; the line is for one that is still to be plugged in.
    const std::chrono::milliseconds quiet = std::min(timeout, std::chrono::milliseconds(WaitingLineAfterMs));
    // The timeout is split in two: with 30 s, the first wait takes 1 s and the second the
    // remaining 29 s. With a timeout of 1 s nothing remains, so neither the waiting line nor a
    // second wait follows.
    bool connected = WaitFor(done, quiet);
    if (!connected && !TInterruptWatcher::Interrupted() && timeout > quiet) {
        ShowWaiting();
        connected = WaitFor(done, timeout - quiet);
    }
    // The wait also succeeds on a refusal, so being connected takes both tests.
    if (connected && refusal.empty()) {
        ShowStep("connected: the module is ready, with room for " + std::to_string(manager.MaxUserCount()) +
                 " users");
        return ceDone;
    }
    std::cerr << "remoter-cli: no connection: " << Refusal(refusal) << '\n';
    return ceNoConnection;
}

// Goes from the most certain cause to the least: what the manager reported, then the user's
// interrupt, then what the state of the link suggests. An event without words here is returned as
// it is.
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
    if (_Event == "ReUnknownDevice") {
        return "the relay server does not know the SIM identifier " + m_Options.SimIdentifier;
    }
    if (!_Event.empty()) {
        return _Event;
    }
    if (TInterruptWatcher::Interrupted()) {
        return "cancelled";
    }
    const TConnectionControl& manager = m_Connection;
    // The last opening's problem, if it failed: a link the manager still counts may be gone already.
    const std::string problem = manager.OpenProblem();
    if (!problem.empty() && m_Options.Connection != ccTCP) {
        return "the module was found but cannot be opened: " + problem;
    }
    // Must come before the answers about missing modules, since a link that is open shows that
    // something was found.
    if (manager.Connected() && manager.IsIdentifiedModuleType() == miNone) {
        return "the module was found but does not answer";
    }
    if (m_Options.Connection == ccTCP) {
        return "no answer from the module";
    }
    if (m_Options.Connection == ccUSB) {
        return "no module found on USB: check the cable and the udev rule " +
               THidapiBackend::UdevRuleReference() + ", or try --demo";
    }
    return "no module found" + WhyNoModule(m_Options);
}

// Meant for a person at a terminal who can still plug something in, so it is silent for the relay
// and the simulated module, with --quiet and when standard error is redirected.
void TCliSession::ShowWaiting() const {
    if (m_Options.Quiet || !isatty(STDERR_FILENO) ||
        (m_Options.Connection != ccUSB && m_Options.Connection != ccUSBSocket)) {
        return;
    }
    const std::string path = m_Options.Connection == ccUSB ? "USB" : m_Options.SocketPath;
    std::cerr << "remoter-cli: waiting for the module on " << path << "\u2026 (Ctrl-C to stop)\n";
}

// The connection is polled and reports the same step many times; m_Steps remembers what was
// printed so that a step appears once in the session.
void TCliSession::ShowStep(const std::string& _Step) {
    if (m_Options.Verbose && !_Step.empty() &&
        std::find(m_Steps.begin(), m_Steps.end(), _Step) == m_Steps.end()) {
        std::cerr << "remoter-cli: " << _Step << '\n';
        m_Steps.push_back(_Step);
    }
}

void TCliSession::ShowConnectionSteps() {
    const TConnectionControl& manager = m_Connection;
    if (!m_Options.Verbose) {
        return;
    }
    if (manager.Connected()) {
        ShowStep("link open");
    }
    ShowStep(StepOf(manager.ProgressbarText()));
    if (manager.IsIdentifiedModuleType() == miYes) {
        ShowStep("the module's type is served");
    }
}

bool TCliSession::ShowsProgress() const {
    return !m_Options.Quiet && isatty(STDERR_FILENO);
}

// Overwrites the line on standard error; blanks to the width's end wipe a longer line drawn before.
void TCliSession::DrawLine(const std::string& _Line) const {
    // One column stays free so that the cursor does not wrap to the next line, where "\r" could no
    // longer reach the text. At width 80 a line of 50 bytes is followed by 29 blanks. The lower
    // bound keeps a width of 0 from turning into a huge unsigned number.
    const auto room = static_cast<std::size_t>(std::max(TerminalWidth(STDERR_FILENO) - 1, 0));
    std::fprintf(stderr, "\r%s%s", _Line.c_str(),
                 std::string(room > _Line.size() ? room - _Line.size() : 0, ' ').c_str());
    std::fflush(stderr);
}

void TCliSession::ShowProgress(TProgressBar& _Bar) const {
    // The bar returns a line when one is due and nothing otherwise, so calling this often does not
    // redraw each time.
    if (const auto line =
            _Bar.Update(m_Business.Progress(), TProgressBar::TClock::now(), TerminalWidth(STDERR_FILENO))) {
        DrawLine(*line);
    }
}

// Waits in rounds, each lasting until the stall deadline or an earlier pending redraw. A round
// that ends without one of the four reasons starts the next with fresh times. _Bar may be null,
// and then nothing is drawn.
TCliSession::TFollowEnd TCliSession::Follow(TProgressBar* _Bar) {
    const TBusinessFacade& business = m_Business;
    using TClock = TStallWatch::TClock;
    TStallWatch watch(std::chrono::seconds(m_Options.TimeoutSeconds), TClock::now());
    for (;;) {
        // A progress held back by the redraw interval is drawn when the interval ends.
        const std::optional<TClock::time_point> redraw = _Bar ? _Bar->Pending() : std::nullopt;
        const TClock::time_point until = redraw ? std::min(*redraw, watch.Deadline()) : watch.Deadline();
        // Rounded up, because 0.4 ms cut down to 0 would make the loop spin until the time is
        // reached.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - TClock::now());
        m_MainThread.ServeUntil(
            [&] {
                if (_Bar) {
                    ShowProgress(*_Bar);
                }
                // Progress is noted before the stall test, so that what has just arrived still
                // counts.
                watch.Note(business.Progress(), TClock::now());
                return TInterruptWatcher::Interrupted() || business.OperationStatus() != osInProgress ||
                       !m_Connection.Connected() || watch.Stalled(TClock::now());
            },
            std::max(wait, std::chrono::milliseconds(0)));
        // The order decides when several reasons hold at once: an interrupt comes first, and an
        // operation that has ended counts as ended even if the link dropped right after it.
        if (TInterruptWatcher::Interrupted()) {
            return feInterrupted;
        }
        if (business.OperationStatus() != osInProgress) {
            return feEnded;
        }
        if (!m_Connection.Connected()) {
            return feLinkLost;
        }
        if (watch.Stalled(TClock::now())) {
            return feStalled;
        }
    }
}

// A finished operation's line stays at 100 %; a failed one's is wiped for the message that follows.
void TCliSession::EndProgress(const TProgressBar& _Bar, bool _Succeeded) const {
    // If no line was drawn there is nothing to finish or wipe, and standard error stays untouched.
    if (!_Bar.Drawn()) {
        return;
    }
    const std::optional<std::string> last =
        _Succeeded ? _Bar.Finish(TProgressBar::TClock::now(), TerminalWidth(STDERR_FILENO)) : std::nullopt;
    DrawLine(last.value_or(""));
    // The line break keeps the finished bar on screen. After a failure the line holds blanks, and
    // the return puts the next message at its start.
    std::fprintf(stderr, last ? "\n" : "\r");
    std::fflush(stderr);
}

TCliExit TCliSession::RunOperation(const std::function<void()>& _Start, const std::string& _What) {
    TBusinessFacade& business = m_Business;
    std::optional<TProgressBar> bar;
    if (ShowsProgress()) {
        bar.emplace(_What);
    }
    // Has to come before Follow, which takes a status other than osInProgress as the operation's
    // end.
    _Start();
    const TFollowEnd end = Follow(bar ? &*bar : nullptr);
    if (end != feEnded) {
        // An operation that was given up is cancelled before its outcome is read, so the report
        // below reflects the cancelling.
        business.Cancel();
    }
    const TOperationOutcome outcome = business.LastOutcome();
    if (bar) {
        EndProgress(*bar, end == feEnded && outcome.Status == osSuccess);
    }
    // Backups are named whether or not the operation succeeded, since after a failed write the
    // user may need the file to go back.
    if (!outcome.Written.BackupPath.empty()) {
        std::cerr << "remoter-cli: backup of the module's "
                  << (outcome.DataType == dtUsers ? "users" : "settings") << ": "
                  << outcome.Written.BackupPath << '\n';
    }
    for (const std::string& name : outcome.Written.BackupLeftOut) {
        std::cerr << "remoter-cli: the backup leaves out a user whose texts a users file cannot hold: "
                  << name << '\n';
    }
    // Both tests are needed: an operation that was interrupted or stalled is a failure here,
    // whatever status its outcome carries.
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
    case feEnded: {
        const std::string& key = outcome.FailureKey;
        const std::string text = FailureText(key);
        // Three forms: no key means that the link was lost, a key without a text stands alone in
        // brackets, and a known key follows its text, as in " failed: TEXT (KEY)".
        why = " failed" + (key.empty()    ? std::string(": the link was lost")
                           : text.empty() ? " (" + key + ")"
                                          : ": " + text + " (" + key + ")");
        break;
    }
    }
    const std::string report = WriteReport(outcome);
    std::cerr << "remoter-cli: " << _What << why << (report.empty() ? "" : ": " + report) << '\n';
    return ceFailed;
}
