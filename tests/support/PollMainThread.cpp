/*
 * Alternates checking the condition with pumping the queue for 1 ms; the condition comes first, so
 * a zero timeout still checks once.
 */
#include "support/PollMainThread.h"

bool PollMainThread(TQueueDispatcher& _MainThread, const std::function<bool()>& _Done,
                    std::chrono::milliseconds _Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + _Timeout;
    while (!_Done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        _MainThread.Pump(std::chrono::milliseconds(1));
    }
    return true;
}
