#pragma once

#include "cli/CliOptions.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class TBusinessFacade;
class TProgressBar;
class TConnectionControl;
class TQueueDispatcher;

// Exit codes of the command line.
enum TCliExit { ceDone = 0, ceFailed = 1, ceUsage = 2, ceNoConnection = 3, ceBadFile = 4 };

// One connection to one module, driven from the command line's main thread as the windows would drive
// it: it sets requests on the connection and business managers and serves the workers' calls while it
// waits, woken by every change it waits for. Ctrl-C cancels what is running.
class TCliSession {
public:
    // The start-up sequence hands over the business and connection managers it owns.
    TCliSession(const TCliOptions& _Options, TQueueDispatcher& _MainThread, TBusinessFacade& _Business,
                TConnectionControl& _Connection);
    TCliSession(const TCliSession&) = delete;
    TCliSession& operator=(const TCliSession&) = delete;

    // Connects and waits for the module to be identified; on failure says why on standard error and
    // gives the exit code.
    TCliExit Connect();
    // Starts a business-manager operation and waits for its end, with a progress bar on a terminal. An
    // operation without progress for the --timeout is cancelled. A write names its backup on standard
    // error, and one that ends part-way says what it had written.
    TCliExit RunOperation(const std::function<void()>& _Start, const std::string& _What);
    // Serves the main thread until _Done or the time-out; false after Ctrl-C or the time-out.
    bool WaitFor(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout);

    TBusinessFacade& Business() const { return m_Business; }
    TConnectionControl& Connection() const { return m_Connection; }
    // The connection password the session logged in with (the factory one on USB unless given).
    const std::string& CurrentPassword() const { return m_Password; }

private:
    enum TFollowEnd { feEnded, feInterrupted, feStalled, feLinkLost };

    TFollowEnd Follow(TProgressBar* _Bar);
    std::optional<std::string> GivenPassword(const std::function<std::string()>& _Otherwise) const;
    std::string Refusal(std::string _Event) const;
    bool ShowsProgress() const;
    void DrawLine(const std::string& _Line) const;
    void ShowProgress(TProgressBar& _Bar) const;
    void EndProgress(const TProgressBar& _Bar, bool _Succeeded) const;
    void ShowStep(const std::string& _Step);
    void ShowWaiting() const;
    void ShowConnectionSteps();

    std::vector<std::string> m_Steps; // the connection steps shown, each once, with --verbose

    const TCliOptions& m_Options;
    TQueueDispatcher& m_MainThread;
    TBusinessFacade& m_Business;
    TConnectionControl& m_Connection;
    std::string m_Password;
};
