#pragma once

#include "common/QueueDispatcher.h"

#include <chrono>
#include <functional>

// Serves the main thread's calls until _Done returns true or _Timeout has passed, looking at _Done every
// millisecond: tests wait for states (a fake's records, a simulator's journal) that wake no one.
bool PollMainThread(TQueueDispatcher& _MainThread, const std::function<bool()>& _Done,
                    std::chrono::milliseconds _Timeout);
