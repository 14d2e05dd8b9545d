#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// A program the benchmark starts and then waits for or kills; its output may go to files.
class TChildProcess {
public:
    using TClock = std::chrono::steady_clock;

    struct TEnd {
        int Exit = -1;           // the exit code; -1 when a signal ended it
        long PeakKb = 0;         // its peak resident memory
        TClock::time_point Time; // when the benchmark saw the end
        double WallMs = 0;       // from the start to the end
    };

    // Starts _Arguments[0] with the others as its arguments; standard output and error go to the files
    // named, or stay the benchmark's own when a name is empty. Throws std::system_error when it cannot.
    explicit TChildProcess(const std::vector<std::string>& _Arguments,
                           const std::filesystem::path& _Output = {},
                           const std::filesystem::path& _Errors = {});
    // A child still running is killed and reaped.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    pid_t Pid() const { return m_Pid; }
    // False once the child has ended (without reaping it).
    bool Running() const;
    void Signal(int _Signal) const;
    // Waits for the end; the same end every later time.
    TEnd Wait();

    // Starts, waits, and tells the end.
    static TEnd Run(const std::vector<std::string>& _Arguments, const std::filesystem::path& _Errors = {});

private:
    pid_t m_Pid = -1;
    TClock::time_point m_Start;
    std::optional<TEnd> m_End;
};
