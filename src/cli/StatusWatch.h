#pragma once

#include "business/ModuleStatus.h"
#include "cli/CliOptions.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

class TCliSession;

// status --watch: the module's status records, each the latest of its key, with the module's log lines
// below, shown as they arrive until Ctrl-C. On a terminal the screen is redrawn; otherwise every changed
// record and every log line goes out as it comes. With --json each line is one JSON document: the whole
// status in the typed form of status --json (the records with --raw) once the first series is complete and
// after each change, and {"log": ...} for a log line.
class TStatusWatch {
public:
    TStatusWatch(const TCliOptions& _Options, TCliSession& _Session);

    int Run();

private:
    static constexpr std::size_t LogLimit = 500; // log lines kept for the screen

    bool Take();
    void Record(const std::string& _Record);
    void LogLine(const std::string& _Line);
    void Redraw() const;

    const TCliOptions& m_Options;
    TCliSession& m_Session;
    const bool m_Screen;
    TModuleStatus m_Status;
    std::deque<std::string> m_Log;
};
