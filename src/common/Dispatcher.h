#pragma once

#include <atomic>
#include <chrono>
#include <functional>

// Runs a call on the program's main thread and waits until it has returned. The windows implement it
// with the Qt event loop, the command line with a queue that its main loop pumps.
class TDispatcher {
public:
    virtual ~TDispatcher() = default;
    // False when the call raised an error, which is logged on the main thread and never crosses to the
    // caller's thread.
    virtual bool CallAndWait(const std::function<void()>& _Call) = 0;
    // On the main thread: runs the workers' calls while waiting until _Done returns true or _Timeout has
    // passed; returns _Done(). _Done is looked at again whenever the main thread is woken.
    virtual bool ServeUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout) = 0;
    // Something the main thread may be waiting for has changed.
    virtual void Wake() = 0;
};

// The main thread's dispatcher, set up at start. Without one, calls run on the calling thread.
extern std::atomic<TDispatcher*> g_MainThread;

// False when the call raised an error (logged).
bool CallOnMainThread(const std::function<void()>& _Call);
// Waits until _Done returns true or _Timeout has passed, serving the main thread's calls meanwhile when
// there is a dispatcher, so that a worker waiting for the main thread can finish. _Done is looked at
// again whenever WakeMainThread is called.
bool ServeMainThreadUntil(const std::function<bool()>& _Done, std::chrono::milliseconds _Timeout);
// The workers call it whenever a state the main thread may wait for changes (an operation's status or
// progress, the link, a thread's end).
void WakeMainThread();
