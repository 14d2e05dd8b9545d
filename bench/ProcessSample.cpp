/*
 * Adds up CPU time and context switches over the thread folders of a process in /proc. Take
 * prefers the nanoseconds of schedstat and falls back on the clock ticks of stat. Threads may end
 * while they are being read; a file that can't be read adds 0.
 */
#include "ProcessSample.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// The time the thread ran, from the first field of its schedstat.
std::optional<double> ScheduledSeconds(const std::filesystem::path& _Task) {
    std::ifstream file(_Task / "schedstat");
    std::uint64_t nanoseconds = 0;
    // Fails when the file is missing as well as when it holds no number; either way the caller
    // uses stat.
    if (!(file >> nanoseconds)) {
        return std::nullopt;
    }
    return static_cast<double>(nanoseconds) / 1e9;
}

// utime and stime, fields 14 and 15 of stat, counted after the command name's closing parenthesis.
double StatSeconds(const std::filesystem::path& _Task) {
    std::ifstream file(_Task / "stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The last parenthesis is sought because the command name may itself contain some, or spaces.
    const auto close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    // Skips the parenthesis and the space after it, so the stream begins at field 3.
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Reads away fields 3 to 13, eleven in all, which leaves utime next.
    for (int i = 3; i < 14; ++i) {
        fields >> field;
    }
    std::uint64_t user = 0;
    std::uint64_t system = 0;
    fields >> user >> system;
    // At 100 ticks a second, 150 user and 50 system ticks give 2 seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::uint64_t ContextSwitches(const std::filesystem::path& _Task) {
    std::ifstream file(_Task / "status");
    std::uint64_t switches = 0;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:")) {
            switches += std::stoull(line.substr(line.find(':') + 1));
        }
    }
    return switches;
}

} // namespace

TProcessSample TProcessSample::Take(pid_t _Pid) {
    TProcessSample sample;
    sample.Time = std::chrono::steady_clock::now();
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(_Pid) + "/task", error);
    if (error) {
        return sample;
    }
    for (const auto& task : tasks) {
        sample.CpuSeconds += ScheduledSeconds(task.path()).value_or(StatSeconds(task.path()));
        sample.Switches += ContextSwitches(task.path());
        ++sample.Threads;
    }
    // A process that can't be listed returns earlier with Valid still false.
    sample.Valid = sample.Threads > 0;
    return sample;
}
