#pragma once

#include "common/WakeSignal.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

// A thread object that runs passes until it is asked to stop. Each pass runs; an exception out of it is
// handed to PassFailed (logged by default) and the loop goes on; then the thread sleeps until something
// wakes it: Wake, RequestStop, or the moment a subclass's Sleep names. The generation of m_Signal is taken
// before every pass, so a wake-up that comes during the pass ends the sleep after it at once.
//
// The most derived class starts the thread once it is fully made, and stops and joins it in its own
// destructor, before any of its members go: the thread calls its virtual functions.
class TWorkerThread {
public:
    virtual ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Starts the thread; once only.
    void Start();
    // Asks the loop to end after the pass under way and wakes it; returns at once. True for the call that
    // asked first.
    bool RequestStop();
    // Ends the current sleep, or the next one when a pass is under way.
    void Wake() { m_Signal.Notify(); }
    // Waits until the thread has ended (a stop must have been requested). Nothing happens when it never ran.
    void Join();

    bool StopRequested() const { return m_StopRequested; }
    // Set once the loop has ended, before AfterLastPass.
    bool Terminated() const { return m_Terminated; }
    bool Started() const { return m_Thread.joinable(); }
    bool OnWorkerThread() const { return std::this_thread::get_id() == m_ThreadId.load(); }

protected:
    // _Sender names the loop in the log line of a failed pass ("Execute (DataSlot)").
    explicit TWorkerThread(std::string _Sender);

    virtual void Pass() = 0;
    // Sleeps after a pass until a wake-up newer than _Generation. The default has no time limit; a
    // subclass with work due at a moment waits until then too.
    virtual void Sleep(std::uint64_t _Generation);
    // An exception out of a pass; the default logs it as an error from the sender.
    virtual void PassFailed(const std::exception& _Error);
    // On the thread, before the first pass.
    virtual void BeforeFirstPass() {}
    // On the thread, after the last pass, once Terminated() is true.
    virtual void AfterLastPass() {}

    const std::string& Sender() const { return m_Sender; }

    TWakeSignal m_Signal; // wake-ups and the stop request

private:
    void Run();

    const std::string m_Sender;
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_Terminated{false};
    std::mutex m_StartMutex; // the thread's id is stored before the thread runs
    std::atomic<std::thread::id> m_ThreadId;
    std::thread m_Thread;
};
