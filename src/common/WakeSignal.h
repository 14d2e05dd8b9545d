#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

// Wakes a worker that waits for something another thread produces (bytes on a channel, a job, a stop
// request). A waiter takes the generation first, checks its condition, then waits for a newer one, so
// a notification between the check and the wait is never lost.
class TWakeSignal {
public:
    std::uint64_t Generation() const {
        std::scoped_lock lock(m_Mutex);
        return m_Generation;
    }

    void Notify() {
        {
            std::scoped_lock lock(m_Mutex);
            ++m_Generation;
        }
        m_Condition.notify_all();
    }

    // Returns when a notification newer than _Generation came.
    void Wait(std::uint64_t _Generation) {
        std::unique_lock lock(m_Mutex);
        m_Condition.wait(lock, [&] { return m_Generation != _Generation; });
    }

    // Returns when a notification newer than _Generation came or at _Deadline.
    template <class TClockPoint>
    void WaitUntil(std::uint64_t _Generation, TClockPoint _Deadline) {
        std::unique_lock lock(m_Mutex);
        m_Condition.wait_until(lock, _Deadline, [&] { return m_Generation != _Generation; });
    }

    template <class TDuration>
    void WaitFor(std::uint64_t _Generation, TDuration _Timeout) {
        WaitUntil(_Generation, std::chrono::steady_clock::now() + _Timeout);
    }

private:
    mutable std::mutex m_Mutex;
    std::condition_variable m_Condition;
    std::uint64_t m_Generation = 0;
};
