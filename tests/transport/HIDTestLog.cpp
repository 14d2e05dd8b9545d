/*
 * Captures what is logged during a test and hands it back as parsed entries. The constructor
 * points g_Logger at a logger that writes into a temporary folder. Entries detaches and destroys
 * that logger first, then reads the files back, so whatever is logged after the first call of
 * Entries is not captured.
 */
#include "transport/HIDTestLog.h"

#include "common/Logger.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

std::string TrimRight(std::string _Text) {
    // For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    _Text.erase(_Text.find_last_not_of(' ') + 1);
    return _Text;
}

// "hh:mm:ss:mmm | type | sender | text"; banner lines have no type and sender and give false.
bool ParseEntry(const std::string& _Line, THIDLogEntry& _Entry) {
    const std::string separator = " | ";
    const std::size_t typeStart = _Line.find(separator);
    // After a failed find, npos + 3 wraps to 2 and the next search may hit an earlier separator
    // again. So the three results are checked together below, not just the last.
    const std::size_t senderStart = _Line.find(separator, typeStart + separator.size());
    const std::size_t textStart = _Line.find(separator, senderStart + separator.size());
    if (typeStart == std::string::npos || senderStart == std::string::npos ||
        textStart == std::string::npos) {
        return false;
    }
    _Entry.Type = TrimRight(_Line.substr(typeStart + 3, senderStart - typeStart - 3));
    _Entry.Sender = TrimRight(_Line.substr(senderStart + 3, textStart - senderStart - 3));
    // The text is not trimmed and may itself contain the separator.
    _Entry.Text = _Line.substr(textStart + 3);
    return true;
}

} // namespace

std::ostream& operator<<(std::ostream& _Stream, const THIDLogEntry& _Entry) {
    return _Stream << _Entry.Type << " | " << _Entry.Sender << " | " << _Entry.Text;
}

THIDTestLog::THIDTestLog() : m_Logger(std::make_unique<TLogger>(m_Folder.Folder(), "hidtest", "")) {
    g_Logger = m_Logger.get();
}

THIDTestLog::~THIDTestLog() {
    Stop();
}

void THIDTestLog::Stop() {
    // Detaches before destroying, so that g_Logger never points to a dead logger, and leaves a
    // logger set by someone else alone. A second call finds m_Logger empty and changes nothing of
    // note.
    if (g_Logger == m_Logger.get()) {
        g_Logger = nullptr;
    }
    m_Logger.reset(); // flushes
}

std::vector<THIDLogEntry> THIDTestLog::Entries() {
    Stop();
    std::vector<THIDLogEntry> entries;
    // One file a day: a test running over midnight writes two.
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(m_Folder.Path())) {
        files.push_back(file.path());
    }
    // A directory_iterator gives no fixed order; sorting yields the order of logging as long as
    // the file names sort by day.
    std::sort(files.begin(), files.end());
    std::string text;
    for (const auto& file : files) {
        text += ReadWholeFile(file);
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        THIDLogEntry entry;
        if (ParseEntry(line, entry)) {
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}
