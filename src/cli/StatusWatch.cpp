/*
 * Follows the module's status and log until Ctrl-C or the loss of the link. Run asks for the
 * status once and then waits on Take, which empties both queues: records go through Record into
 * m_Status, log lines through LogLine into m_Log. Without a screen these two print as they go;
 * with one they only store, and Run redraws everything from what is stored.
 */
#include "cli/StatusWatch.h"

#include "business/BusinessFacade.h"
#include "cli/CliSession.h"
#include "cli/InterruptWatcher.h"
#include "cli/StatusView.h"
#include "connection/ConnectionControl.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int TerminalRows() {
    // Without a usable size, 24 rows are assumed.
    winsize size{};
    return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 ? size.ws_row : 24;
}

} // namespace

TStatusWatch::TStatusWatch(const TCliOptions& _Options, TCliSession& _Session)
    : m_Options(_Options), m_Session(_Session), m_Screen(!_Options.Json && isatty(STDOUT_FILENO)) {}

int TStatusWatch::Run() {
    m_Session.Business().GetStatus();
    if (m_Screen) {
        Redraw();
    }
    while (!TInterruptWatcher::Interrupted()) {
        // Take stands first so that what has already arrived is stored even when the link is gone.
        // The hour is only a bound on one wait: when it runs out, the loop waits again.
        m_Session.WaitFor([this] { return Take() || !m_Session.Connection().Connected(); },
                          std::chrono::hours(1));
        // An interrupt wins over a lost link, so Ctrl-C ends with ceDone even if the connection
        // has gone as well.
        if (!m_Session.Connection().Connected() && !TInterruptWatcher::Interrupted()) {
            std::cerr << "remoter-cli: status: the link was lost\n";
            return ceFailed;
        }
        if (m_Screen) {
            Redraw();
        }
    }
    return ceDone;
}

// Everything that came since the last look; true when there was something.
bool TStatusWatch::Take() {
    TBusinessFacade& business = m_Session.Business();
    bool any = false;
    // The flag is set in the loop's step, which runs only after a record was taken.
    for (std::string record; business.GetModuleStatus(record); any = true) {
        Record(record);
    }
    for (std::string line; business.GetModuleLog(line); any = true) {
        LogLine(line);
    }
    return any;
}

void TStatusWatch::Record(const std::string& _Record) {
    if (m_Status.Apply(_Record) != TModuleStatus::scChanged) {
        return;
    }
    // Split is dereferenced unchecked, which relies on a record that changed the status being one
    // it can take apart.
    const auto [key, value] = *TModuleStatus::Split(_Record);
    if (m_Options.Json) {
        // The first series is whole at its clock, which comes last; each change after it is a line.
        if (!m_Status.Has("DTS")) {
            return;
        }
        nlohmann::ordered_json json = {{"schema", 1}};
        if (m_Options.Raw) {
            for (const auto& [recordKey, recordValue] : m_Status.Records()) {
                json[recordKey] = recordValue;
            }
        } else {
            json.update(TStatusView(m_Status).Json());
        }
        std::cout << json.dump() << std::endl;
    } else if (!m_Screen) {
        std::cout << key << '=' << value << std::endl;
    }
}

void TStatusWatch::LogLine(const std::string& _Line) {
    m_Log.push_back(_Line);
    if (m_Log.size() > LogLimit) {
        m_Log.pop_front();
    }
    if (m_Options.Json) {
        std::cout << nlohmann::ordered_json{{"schema", 1}, {"log", _Line}}.dump() << std::endl;
    } else if (!m_Screen) {
        std::cout << "log: " << _Line << std::endl;
    }
}

// The records, then as many of the latest log lines as the screen has rows for.
void TStatusWatch::Redraw() const {
    std::string status;
    if (m_Status.Records().empty()) {
        status = "(waiting for the module's status)\n";
    } else if (m_Options.Raw) {
        for (const auto& [key, value] : m_Status.Records()) {
            status += key + "=" + value + "\n";
        }
    } else {
        status = TStatusView(m_Status).Text();
    }
    // The three extra rows are the blank line, the log heading and the row the cursor rests on
    // after the last line break. With 24 rows and 10 status lines, 13 are used and 11 log lines
    // fit. The bound at 0 keeps a small terminal from turning into a huge unsigned count.
    const int used = static_cast<int>(std::count(status.begin(), status.end(), '\n')) + 3;
    const auto shown = static_cast<std::size_t>(std::max(TerminalRows() - used, 0));
    std::string text = "\x1b[H\x1b[2J" + status + "\nModule log (Ctrl-C to stop):\n";
    // Starts at the oldest line that still fits: 30 lines with room for 11 start at index 19. The
    // minimum keeps the subtraction from going below zero.
    for (std::size_t i = m_Log.size() - std::min(shown, m_Log.size()); i < m_Log.size(); ++i) {
        text += m_Log[i] + "\n";
    }
    std::cout << text << std::flush;
}
