#pragma once

#include "support/TempFolder.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

class TLogger;

struct THIDLogEntry {
    std::string Type; // as the log's type column shows it: "ltInfo", "ltError", ...
    std::string Sender;
    std::string Text;

    bool operator==(const THIDLogEntry&) const = default;
};

std::ostream& operator<<(std::ostream& _Stream, const THIDLogEntry& _Entry);

// Makes a logger in a temporary folder the application log for as long as it lives, so that a test can
// read what the code under test logged.
class THIDTestLog {
public:
    THIDTestLog();
    ~THIDTestLog();
    THIDTestLog(const THIDTestLog&) = delete;
    THIDTestLog& operator=(const THIDTestLog&) = delete;

    // Ends the capture and returns the entries logged since the construction, in order.
    std::vector<THIDLogEntry> Entries();

private:
    void Stop();

    TTempFolder m_Folder;
    std::unique_ptr<TLogger> m_Logger;
};
