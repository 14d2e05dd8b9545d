#pragma once

#include "common/QueueDispatcher.h"
#include "connection/Job.h"
#include "sim/ModuleSimulator.h"

#include <chrono>
#include <cstddef>
#include <functional>

class TDataSlot;

// The jobs the link benchmarks time, and how they time them.
TJob PropertyReadJob(); // the 32 settings, as the settings page reads them
TJob UserSelectJob();   // the whole user table
// Queues the job on _Slot and serves the main thread until it is over; the wall time in ms.
double RunJobMs(TQueueDispatcher& _MainThread, TDataSlot& _Slot, TJob _Job);
// Serves the main thread until _Done, looking every millisecond (for states that wake no one).
bool PollUntil(TQueueDispatcher& _MainThread, const std::function<bool()>& _Done,
               std::chrono::milliseconds _Timeout);
// The command-channel requests the module has received.
std::size_t CommandLines(const TModuleSimulator& _Module);
