#include "common/Logger.h"

#include "common/CommonMethods.h"
#include "common/IniFile.h"
#include "common/LogRedaction.h"
#include "common/PrivateFiles.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <sys/stat.h>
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
// Indexed by the value of TLogType, so the order must follow the enum. AppendFitted cuts the names
// to TypeWidth: "ltWarning" appears as "ltWarnin".
constexpr std::array<std::string_view, 6> TypeNames = {"ltInfo",  "ltWarning", "ltError",
                                                       "ltDebug", "ltEvent",   "ltStatus"};

// Appends _Text padded with blanks or cut to exactly _Width characters (UTF-8 sequences count as one).
void AppendFitted(std::string& _Line, std::string_view _Text, std::size_t _Width) {
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < _Text.size(); ++end) {
        const bool startsCharacter = (static_cast<unsigned char>(_Text[end]) & 0xC0) != 0x80;
        // The cut comes where one character too many starts, so the continuation bytes of the last
        // fitting one are still kept. By then the count is _Width + 1; it is set back because the
        // unsigned _Width - characters below would otherwise wrap to an enormous padding.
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

// The local calendar date is stored as a plain day count, so that days can be compared and
// subtracted whatever the clock changes do to their length.
std::chrono::sys_days LocalDay(TDateTime _Time) {
    const std::tm local = LocalTime(_Time);
    return std::chrono::year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday;
}

// The day of a file named YYYYMMDD<_Suffix>.
std::optional<std::chrono::sys_days> DayOfFile(const std::string& _Name, const std::string& _Suffix) {
    constexpr std::size_t DateSize = 8;
    if (_Name.size() != DateSize + _Suffix.size() || !_Name.ends_with(_Suffix) ||
        !std::all_of(_Name.begin(), _Name.begin() + DateSize,
                     [](char _C) { return _C >= '0' && _C <= '9'; })) {
        return std::nullopt;
    }
    const std::chrono::year_month_day day{
        std::chrono::year{std::stoi(_Name.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(std::stoi(_Name.substr(4, 2)))},
        std::chrono::day{static_cast<unsigned>(std::stoi(_Name.substr(6, 2)))}};
    // Eight digits need not be a date: month 13, for example, is turned down here.
    return day.ok() ? std::optional(std::chrono::sys_days(day)) : std::nullopt;
}

std::string SizeText(std::uintmax_t _Bytes) {
    constexpr std::uintmax_t MB = 1024 * 1024;
    return _Bytes % MB == 0 ? std::to_string(_Bytes / MB) + " MB" : std::to_string(_Bytes) + " bytes";
}

// Whether the file ends with _Text.
bool EndsWith(int _Handle, std::string_view _Text) {
    struct stat status {};
    // A file shorter than the text is ruled out first, since the offset below would be negative.
    if (::fstat(_Handle, &status) != 0 || static_cast<std::uintmax_t>(status.st_size) < _Text.size()) {
        return false;
    }
    std::string tail(_Text.size(), '\0');
    const auto offset = static_cast<off_t>(status.st_size - static_cast<off_t>(_Text.size()));
    return ::pread(_Handle, tail.data(), tail.size(), offset) == static_cast<ssize_t>(tail.size()) &&
           tail == _Text;
}

std::uintmax_t FileSize(int _Handle) {
    struct stat status {};
    return ::fstat(_Handle, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

} // namespace

TLogger::TLogger(std::string _Path, std::string _FileName, const std::string& _ConfigurationFileName,
                 std::shared_ptr<const TClock> _Clock, std::uintmax_t _DaySizeLimit)
    : TWorkerThread("Execute (Logger)"), m_Path(std::move(_Path)), m_FileName(std::move(_FileName)),
      m_Clock(std::move(_Clock)), m_DaySizeLimit(_DaySizeLimit), m_ApplicationVersion(GetFileVersion("")) {
    ReadConfiguration(_ConfigurationFileName);
    PrepareFolder();
    m_TimeToFlush = m_Clock->Now() + std::chrono::seconds(10);
    QueueBanner();
    Start();
}

TLogger::~TLogger() {
    RequestStop();
    Join();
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
    // A type is on only when its key reads as exactly 1. Without a loaded configuration the flags
    // keep the values they had.
    const auto flag = [&](const char* _Key) { return file.ReadInteger("Logging", _Key, 1) == 1; };
    SetParameters(flag("Info"), flag("Warning"), flag("Error"), flag("Debug"), flag("Event"), flag("Status"));
}

std::string TLogger::Folder() const {
    // m_Path is a bare prefix of the file name, so the folder is taken from a finished name:
    // "logs/" and "logs/x" both lead to "logs", an empty prefix to ".".
    const std::string folder = std::filesystem::path(FileNameFor(m_Clock->Now())).parent_path().string();
    return folder.empty() ? "." : folder;
}

void TLogger::PrepareFolder() {
    const std::string folder = Folder();
    if (!CreatePrivateFolders(folder)) {
        WarnAboutFolder("it cannot be made");
    } else if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        WarnAboutFolder(std::strerror(errno));
    } else {
        DeleteOldFiles();
    }
}

void TLogger::DeleteOldFiles() {
    // A file exactly RetentionDays old is kept; removal starts one day beyond that.
    const auto oldest = LocalDay(m_Clock->Now()) - std::chrono::days(RetentionDays);
    const std::string suffix = "_" + m_FileName + ".log";
    std::error_code error;
    for (auto entry = std::filesystem::directory_iterator(Folder(), error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const auto day = DayOfFile(entry->path().filename().string(), suffix);
        // Kept apart from error, which the loop condition tests: a file that cannot be removed
        // must not end the clean-up.
        std::error_code ignored;
        if (day && *day < oldest && entry->is_regular_file(ignored)) {
            std::filesystem::remove(entry->path(), ignored);
        }
    }
}

// Once per folder and run: the application's and the module's logs share the folder.
void TLogger::WarnAboutFolder(const std::string& _Reason) const {
    static std::mutex mutex;
    static std::set<std::string> warned; // guarded by mutex
    const std::string folder = Folder();
    {
        std::scoped_lock lock(mutex);
        if (!warned.insert(folder).second) {
            return;
        }
    }
    std::fprintf(stderr, "%s: warning: the log folder %s cannot be written (%s); going on without a log\n",
                 std::filesystem::path(GetExecutablePath()).filename().c_str(), folder.c_str(),
                 _Reason.c_str());
}

std::string TLogger::LimitNote() const {
    return TimeStamp() + " | This day's log file has reached its size limit of " + SizeText(m_DaySizeLimit) +
           "; nothing more is written to it today.\r\n";
}

// The lines that fit into the day's file; when one does not, the note that the file is full instead of
// the rest (_Fills).
std::string TLogger::Block(const std::vector<std::string>& _Lines, bool& _Fills) const {
    _Fills = false;
    std::string block;
    if (m_FullDay == m_TimeOfOpen) {
        return block;
    }
    const std::uintmax_t size = FileSize(m_FileHandle);
    const std::string note = LimitNote();
    for (const auto& line : _Lines) {
        // The 2 is the line end, and room for the note is held back with every line. With a limit
        // of 1000, a note of 100 and a line of 50 bytes, the line is taken while file and block
        // together have at most 848.
        if (size + block.size() + line.size() + 2 + note.size() > m_DaySizeLimit) {
            block += note;
            _Fills = true;
            break;
        }
        block += line;
        block += "\r\n";
    }
    return block;
}

void TLogger::QueueBanner() {
    // As wide as the middle line: 38 dashes, the 7 characters of " start " and 38 more.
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
    // The order of the flags follows TLogType as well. Log relies on the range check here before
    // it uses the same index for TypeNames.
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
    // Masking must come before escaping: the value of the GPRS field ends at a raw CR or LF, and
    // once that pair is spelled out as text the mask would run on over what follows.
    AppendEscaped(line, WithoutSecretValues(_Text));
    Queue(std::move(line));
}

void TLogger::LogSimple(std::string_view _Text) {
    std::string line = TimeStamp();
    line += " | ";
    AppendEscaped(line, WithoutSecretValues(_Text));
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
    // Rounds down for times before the epoch too, so the milliseconds stay within 0 to 999: -1 ms
    // gives second -1 and 999 ms, where plain division would give 0 and -1.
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
    if (m_Buffer.size() > BufferLimit || m_BufferBytes + _Line.size() > BufferByteLimit) {
        m_Buffer.clear();
        const std::tm local = LocalTime(m_Clock->Now());
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
        m_Buffer.push_back(std::string(stamp) + "TLog.Buffer.Clear...");
        m_BufferBytes = m_Buffer.back().size();
        if (_Line.size() > BufferByteLimit) {
            return; // a line that alone exceeds the limit is left out
        }
    }
    m_BufferBytes += _Line.size();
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
        m_BufferBytes = 0;
    }
    if (lines.empty()) {
        return;
    }
    if (Open()) {
        bool fills = false;
        if (WriteAll(m_FileHandle, Block(lines, fills))) {
            if (fills) {
                m_FullDay = m_TimeOfOpen;
            }
            return;
        }
    } else {
        WarnAboutFolder(std::strerror(errno));
    }
    // The disk refused the lines: keep them, in order, ahead of those queued meanwhile, and try again
    // at the next flush with a freshly opened file.
    CloseFile();
    std::scoped_lock lock(m_CriticalSection);
    lines.insert(lines.end(), std::make_move_iterator(m_Buffer.begin()),
                 std::make_move_iterator(m_Buffer.end()));
    m_Buffer.swap(lines);
    m_BufferBytes = 0;
    for (const std::string& line : m_Buffer) {
        m_BufferBytes += line.size();
    }
}

bool TLogger::Open() {
    if (m_FileHandle >= 0) {
        return true;
    }
    // Read once, so that the file name and m_TimeOfOpen agree on the day even at midnight.
    const TDateTime now = m_Clock->Now();
    const std::string name = FileNameFor(now);
    CreatePrivateFolders(std::filesystem::path(name).parent_path());
    m_FileHandle = OpenPrivateFile(name, O_RDWR | O_APPEND | O_CLOEXEC);
    if (m_FileHandle < 0) {
        return false;
    }
    m_TimeOfOpen = LocalDay(now);
    // A file that ends with the note was filled by an earlier run today (read back: opened for reading too).
    const std::string note = LimitNote();
    // The comparison starts at the first " | " because the time stamp before it differs from run
    // to run. The note also names the limit, so a file filled under another limit is not marked
    // full here and Block measures it anew.
    if (EndsWith(m_FileHandle, std::string_view(note).substr(note.find(" | ")))) {
        m_FullDay = m_TimeOfOpen;
    }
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

void TLogger::FileWork() {
    const TDateTime now = m_Clock->Now();
    if (now > m_TimeToFlush) {
        m_TimeToFlush = now + std::chrono::seconds(1);
        Flush();
    }
    if (m_FileHandle >= 0 && LocalDay(now) > m_TimeOfOpen) {
        Close();
    }
}

void TLogger::Pass() {
    std::uint64_t requested = 0;
    {
        std::scoped_lock lock(m_PassMutex);
        requested = m_PassesRequested;
    }
    // Counted done also when the file work fails, so that RunPass returns.
    struct TDone {
        TLogger& Logger;
        std::uint64_t Requested;
        ~TDone() {
            {
                std::scoped_lock lock(Logger.m_PassMutex);
                Logger.m_PassesDone = Requested;
            }
            Logger.m_PassDone.notify_all();
        }
    } done{*this, requested};
    FileWork();
}

void TLogger::Sleep(std::uint64_t _Generation) {
    m_Signal.WaitFor(_Generation, std::chrono::seconds(1));
}

void TLogger::PassFailed(const std::exception& _Error) {
    LogSimple(std::string("Logger pass failed: ") + _Error.what());
}

void TLogger::AfterLastPass() {
    { std::scoped_lock lock(m_PassMutex); }
    m_PassDone.notify_all();
}

void TLogger::RunPass() {
    std::unique_lock lock(m_PassMutex);
    const std::uint64_t request = ++m_PassesRequested;
    lock.unlock();
    Wake();
    lock.lock();
    m_PassDone.wait(lock, [&] { return m_PassesDone >= request || Terminated(); });
}
