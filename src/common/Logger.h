#pragma once

#include "common/Clock.h"
#include "common/LogType.h"
#include "common/WorkerThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Collects log lines in memory and appends them, about once a second, to a daily file
// <Path>YYYYMMDD_<FileName>.log. Log and LogSimple may be called from any thread and never touch the disk.
// The values of secret fields are left out of every line (see WithoutSecretValues). The folder and the files
// are owner-only; a day's file grows up to DaySizeLimit bytes and ends with a line saying so; at start the
// logger deletes its files older than RetentionDays days, and warns once on standard error when the folder
// cannot be written (the program goes on without its log).
class TLogger : private TWorkerThread {
public:
    static constexpr std::size_t BufferLimit = 0x80000;
    // The most bytes the queued lines may hold together: a flood of long lines between two flushes costs
    // no more memory than this.
    static constexpr std::size_t BufferByteLimit = 16 * 1024 * 1024;
    static constexpr std::uintmax_t DaySizeLimit = 50 * 1024 * 1024;
    static constexpr int RetentionDays = 30;

    TLogger(std::string _Path, std::string _FileName, const std::string& _ConfigurationFileName,
            std::shared_ptr<const TClock> _Clock = TSystemClock::Instance(),
            std::uintmax_t _DaySizeLimit = DaySizeLimit);
    ~TLogger();
    TLogger(const TLogger&) = delete;
    TLogger& operator=(const TLogger&) = delete;

    void Log(TLogType _LogType, std::string_view _Sender, std::string_view _Text);
    // Whether lines of this type are written; a caller that builds a costly line asks first.
    bool IsOn(TLogType _LogType) const;
    void LogSimple(std::string_view _Text);
    void SetParameters(bool _LogInfo, bool _LogWarning, bool _LogError, bool _LogDebug, bool _LogEvent,
                       bool _LogStatus);

    using TWorkerThread::Terminated;
    const std::string& Path() const { return m_Path; }
    const std::string& FileName() const { return m_FileName; }
    const std::string& ApplicationVersion() const { return m_ApplicationVersion; }
    // The file that lines queued now would go to.
    std::string CurrentFileName() const;

    // Runs one pass of the thread body on the logger's own thread and returns when it has finished.
    void RunPass();

private:
    // One pass of the file work, counted for RunPass.
    void Pass() override;
    void Sleep(std::uint64_t _Generation) override;
    void PassFailed(const std::exception& _Error) override;
    void AfterLastPass() override;
    void FileWork();
    void Flush();
    bool Open();
    void Close();
    void CloseFile();
    void Queue(std::string _Line);
    void ReadConfiguration(const std::string& _ConfigurationFileName);
    void QueueBanner();
    std::string TimeStamp() const;
    std::string FileNameFor(TDateTime _Day) const;
    std::string Folder() const;
    void PrepareFolder();
    void DeleteOldFiles();
    void WarnAboutFolder(const std::string& _Reason) const;
    std::string Block(const std::vector<std::string>& _Lines, bool& _Fills) const;
    std::string LimitNote() const;

    const std::string m_Path;
    const std::string m_FileName;
    const std::shared_ptr<const TClock> m_Clock;
    const std::uintmax_t m_DaySizeLimit;
    const std::string m_ApplicationVersion;

    std::mutex m_CriticalSection; // guards m_Buffer and m_BufferBytes
    std::vector<std::string> m_Buffer;
    std::size_t m_BufferBytes = 0;

    std::atomic<bool> m_LogInfo{true}, m_LogWarning{true}, m_LogError{true}, m_LogDebug{true},
        m_LogEvent{true}, m_LogStatus{false};

    // Owned by whichever thread does the file work: the logger thread, then the destructor.
    int m_FileHandle = -1;
    std::chrono::sys_days m_TimeOfOpen{};
    std::chrono::sys_days m_FullDay{}; // the day whose file has reached the size limit
    TDateTime m_TimeToFlush;

    std::mutex m_PassMutex; // guards the pass counts below
    std::condition_variable m_PassDone;
    std::uint64_t m_PassesRequested = 0;
    std::uint64_t m_PassesDone = 0;
};

// The application log, created first at start-up and freed last.
extern TLogger* g_Logger;

// Writes to the application log when there is one.
void AppLog(TLogType _LogType, std::string_view _Sender, std::string_view _Text);
void AppLogSimple(std::string_view _Text);
// Whether the application log writes lines of this type (false without a log).
bool AppLogOn(TLogType _LogType);
