#pragma once

#include <chrono>
#include <cstdint>
#include <sys/types.h>

// What a running process has used so far, read from /proc: the CPU time and the context switches of its
// threads now alive. Two samples apart give the use over the time between.
struct TProcessSample {
    std::chrono::steady_clock::time_point Time;
    double CpuSeconds = 0;      // per thread from schedstat (ns), or from stat (clock ticks) without it
    std::uint64_t Switches = 0; // voluntary and involuntary context switches: every wake-up
    int Threads = 0;
    bool Valid = false; // false when the process is gone

    static TProcessSample Take(pid_t _Pid);
};
