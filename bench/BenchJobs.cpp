/*
 * Builds the two jobs the link benchmarks time, and drives the caller's queue while a condition is
 * pending. RunJobMs and PollUntil serve that queue from the calling thread, so work posted to it
 * still runs while they wait.
 */
#include "BenchJobs.h"

#include "connection/DataSlot.h"
#include "storage/Properties.h"

#include <atomic>
#include <chrono>

TJob PropertyReadJob() {
    const TProperties properties;
    TJob job;
    job.JobType = jtRead;
    for (int i = 0; i < properties.Count(); ++i) {
        // The separator goes before each key but the first, so keys A and B give "A?\rB?" with
        // nothing trailing.
        job.Todo += (i > 0 ? "\r" : "") + properties.Properties(i).Key + "?";
    }
    job.SilentMode = true;
    job.Recursion = 2;
    return job;
}

TJob UserSelectJob() {
    TJob job;
    job.JobType = jtSelect;
    job.Table = "USER";
    job.SilentMode = true;
    job.Recursion = 2;
    return job;
}

double RunJobMs(TQueueDispatcher& _MainThread, TDataSlot& _Slot, TJob _Job) {
    std::atomic<bool> done{false};
    // Success and failure set the same flag, so a failed job also ends the wait.
    _Job.CallbackProcedure = [&](const std::string&) { done = true; };
    _Job.CallbackProcedureCaseOfFailure = [&](const std::string&) { done = true; };
    const auto start = std::chrono::steady_clock::now();
    // The clock is already running, so time spent waiting for the slot to accept the job counts.
    while (!_Slot.CreateJob(_Job)) {
        _MainThread.Pump(std::chrono::milliseconds(1));
    }
    _MainThread.ServeUntil([&] { return done.load(); }, std::chrono::minutes(10));
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::size_t CommandLines(const TModuleSimulator& _Module) {
    std::size_t count = 0;
    for (const auto& entry : _Module.Journal()) {
        count += entry.Channel == TModuleSimulator::COMMAND_CHANNEL ? 1 : 0;
    }
    return count;
}

bool PollUntil(TQueueDispatcher& _MainThread, const std::function<bool()>& _Done,
               std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    // The condition is tested before the deadline, so one already true succeeds even with a zero
    // timeout.
    while (!_Done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        _MainThread.Pump(std::chrono::milliseconds(1));
    }
    return true;
}
