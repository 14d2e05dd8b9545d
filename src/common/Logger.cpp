#include "common/Logger.h"

#include "common/CommonMethods.h"
#include "common/IniFile.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unistd.h>

TLogger* g_Logger = nullptr;

void AppLog(TLogType _LogType, std::string_view _Sender, std::string_view _Text) {
    if (g_Logger) {
        g_Logger->Log(_LogType, _Sender, _Text);
    }
}

bool AppLogOn(TLogType _LogType) {
    const TLogger* logger = g_Logger;
    return logger && logger->IsOn(_LogType);
}

void AppLogSimple(std::string_view _Text) {
    if (g_Logger) {
        g_Logger->LogSimple(_Text);
    }
}

namespace {

constexpr std::size_t TypeWidth = 8;
constexpr std::size_t SenderWidth = 45;
constexpr std::array<std::string_view, 6> TypeNames = {"ltInfo",  "ltWarning", "ltError",
                                                       "ltDebug", "ltEvent",   "ltStatus"};

// Appends _Text padded with blanks or cut to exactly _Width characters (UTF-8 sequences count as one).
void AppendFitted(std::string& _Line, std::string_view _Text, std::size_t _Width) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < _Text.size(); ++end) {
        const bool startsCharacter = (static_cast<unsigned char>(_Text[end]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == _Width) {
            characters = _Width;
            break;
        }
    }
    _Line.append(_Text.substr(0, end));
    _Line.append(_Width - characters, ' ');
}

// Appends the entry kept on one line of the file.
void AppendEscaped(std::string& _Line, std::string_view _Text) {
    for (std::size_t i = 0; i < _Text.size(); ++i) {
        if (_Text[i] == '\r' && i + 1 < _Text.size() && _Text[i + 1] == '\n') {
            _Line += "\\r\\n";
            ++i;
        } else {
            _Line += _Text[i];
        }
    }
}

std::tm LocalTime(TDateTime _Time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(_Time);
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

std::chrono::sys_days LocalDay(TDateTime _Time) {
    const std::tm local = LocalTime(_Time);
    return std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

bool WriteAll(int _Handle, const std::string& _Block) {
    std::size_t written = 0;
    while (written < _Block.size()) {
        const auto result = ::write(_Handle, _Block.data() + written, _Block.size() - written);
        if (result < 0) {
            return false;
        }
        written += static_cast<std::size_t>(result);
    }
    return true;
}

} // namespace

TLogger::TLogger(std::string _Path, std::string _FileName, const std::string& _ConfigurationFileName,
                 std::shared_ptr<const TClock> _Clock)
    : m_Path(std::move(_Path)), m_FileName(std::move(_FileName)), m_Clock(std::move(_Clock)),
      m_ApplicationVersion(GetFileVersion("")) {
    ReadConfiguration(_ConfigurationFileName);
    m_TimeToFlush = m_Clock->Now() + std::chrono::seconds(10);
    QueueBanner();
    m_Thread = std::thread(&TLogger::Execute, this);
}

TLogger::~TLogger() {
    {
        std::scoped_lock lock(m_WakeMutex);
        m_DoTerminate = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
    // The thread has ended: its file work is ours now.
    Flush();
    CloseFile();
}

void TLogger::ReadConfiguration(const std::string& _ConfigurationFileName) {
    if (_ConfigurationFileName.empty()) {
        return;
    }
    TIniFile file(_ConfigurationFileName);
    if (!file.Load()) {
        return;
    }
    const auto flag = [&](const char* _Key) { return file.ReadInteger("Logging", _Key, 1) == 1; };
    SetParameters(flag("Info"), flag("Warning"), flag("Error"), flag("Debug"), flag("Event"), flag("Status"));
}

void TLogger::QueueBanner() {
    const std::string rule(83, '-');
    LogSimple(rule);
    LogSimple(std::string(38, '-') + " start " + std::string(38, '-'));
    LogSimple(rule);
    LogSimple("-> " + GetExecutablePath());
    LogSimple("-> v" + m_ApplicationVersion);
}

void TLogger::SetParameters(bool _LogInfo, bool _LogWarning, bool _LogError, bool _LogDebug, bool _LogEvent,
                            bool _LogStatus) {
    m_LogInfo = _LogInfo;
    m_LogWarning = _LogWarning;
    m_LogError = _LogError;
    m_LogDebug = _LogDebug;
    m_LogEvent = _LogEvent;
    m_LogStatus = _LogStatus;
}

bool TLogger::IsOn(TLogType _LogType) const {
    const std::array<const std::atomic<bool>*, 6> flags = {&m_LogInfo,  &m_LogWarning, &m_LogError,
                                                           &m_LogDebug, &m_LogEvent,   &m_LogStatus};
    const auto index = static_cast<std::size_t>(_LogType);
    return index < flags.size() && *flags[index];
}

void TLogger::Log(TLogType _LogType, std::string_view _Sender, std::string_view _Text) {
    if (!IsOn(_LogType)) {
        return;
    }
    const auto index = static_cast<std::size_t>(_LogType);
    std::string line = TimeStamp();
    line.reserve(line.size() + TypeWidth + SenderWidth + _Text.size() + 16);
    line += " | ";
    AppendFitted(line, TypeNames[index], TypeWidth);
    line += " | ";
    AppendFitted(line, _Sender, SenderWidth);
    line += " | ";
    AppendEscaped(line, _Text);
    Queue(std::move(line));
}

void TLogger::LogSimple(std::string_view _Text) {
    std::string line = TimeStamp();
    line += " | ";
    AppendEscaped(line, _Text);
    Queue(std::move(line));
}

// The local time of day of a second is worked out once per thread and second; traffic lines come by the
// thousand a second.
std::string TLogger::TimeStamp() const {
    struct TSecondCache {
        std::int64_t Second = std::numeric_limits<std::int64_t>::min();
        char Text[16] = {};
    };
    thread_local TSecondCache cache;
    const TDateTime now = m_Clock->Now();
    const auto count = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::int64_t second = count >= 0 ? count / 1000 : (count - 999) / 1000;
    if (second != cache.Second) {
        const std::tm local = LocalTime(now);
        std::snprintf(cache.Text, sizeof cache.Text, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                      local.tm_sec);
        cache.Second = second;
    }
    const int milliseconds = static_cast<int>(count - second * 1000);
    std::string text(cache.Text);
    text += ':';
    text += static_cast<char>('0' + milliseconds / 100);
    text += static_cast<char>('0' + milliseconds / 10 % 10);
    text += static_cast<char>('0' + milliseconds % 10);
    return text;
}

void TLogger::Queue(std::string _Line) {
    std::scoped_lock lock(m_CriticalSection);
    if (m_Buffer.size() > BufferLimit) {
        m_Buffer.clear();
        const std::tm local = LocalTime(m_Clock->Now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        m_Buffer.push_back(std::string(stamp) + "TLog.Buffer.Clear...");
    }
    m_Buffer.push_back(std::move(_Line));
}

std::string TLogger::FileNameFor(TDateTime _Day) const {
    const std::tm local = LocalTime(_Day);
    char date[32];
    std::snprintf(date, sizeof date, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return m_Path + date + "_" + m_FileName + ".log";
}

std::string TLogger::CurrentFileName() const {
    return FileNameFor(m_Clock->Now());
}

void TLogger::Flush() {
    std::vector<std::string> lines;
    {
        std::scoped_lock lock(m_CriticalSection);
        lines.swap(m_Buffer);
    }
    if (lines.empty()) {
        return;
    }
    std::string block;
    for (const auto& line : lines) {
        block += line;
        block += "\r\n";
    }
    if (Open() && WriteAll(m_FileHandle, block)) {
        return;
    }
    // The disk refused the lines: keep them, in order, ahead of those queued meanwhile, and try again
    // at the next flush with a freshly opened file.
    CloseFile();
    std::scoped_lock lock(m_CriticalSection);
    lines.insert(lines.end(), std::make_move_iterator(m_Buffer.begin()),
                 std::make_move_iterator(m_Buffer.end()));
    m_Buffer.swap(lines);
}

bool TLogger::Open() {
    if (m_FileHandle >= 0) {
        return true;
    }
    const TDateTime now = m_Clock->Now();
    const std::string name = FileNameFor(now);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ignored);
    m_FileHandle = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (m_FileHandle < 0) {
        return false;
    }
    m_TimeOfOpen = LocalDay(now);
    return true;
}

void TLogger::Close() {
    if (m_FileHandle >= 0) {
        Flush();
        CloseFile();
    }
}

void TLogger::CloseFile() {
    if (m_FileHandle >= 0) {
        ::close(m_FileHandle);
        m_FileHandle = -1;
    }
}

void TLogger::Pass() {
    const TDateTime now = m_Clock->Now();
    if (now > m_TimeToFlush) {
        m_TimeToFlush = now + std::chrono::seconds(1);
        Flush();
    }
    if (m_FileHandle >= 0 && LocalDay(now) > m_TimeOfOpen) {
        Close();
    }
}

void TLogger::Execute() {
    std::unique_lock lock(m_WakeMutex);
    while (!m_DoTerminate) {
        const std::uint64_t requested = m_PassesRequested;
        lock.unlock();
        try {
            Pass();
        } catch (const std::exception& error) {
            LogSimple(std::string("Logger pass failed: ") + error.what());
        }
        lock.lock();
        m_PassesDone = requested;
        m_PassDone.notify_all();
        m_Wake.wait_for(lock, std::chrono::seconds(1),
                        [this] { return m_DoTerminate || m_PassesRequested > m_PassesDone; });
    }
    m_Terminated = true;
    m_PassDone.notify_all();
}

void TLogger::RunPass() {
    std::unique_lock lock(m_WakeMutex);
    const std::uint64_t request = ++m_PassesRequested;
    m_Wake.notify_all();
    m_PassDone.wait(lock, [&] { return m_PassesDone >= request || m_Terminated; });
}
