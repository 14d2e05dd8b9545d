#pragma once

#include <functional>

class TBusinessManager;
class TWindowSet;

// Runs the event loop until _Done holds or _WaitMs passes; false when it timed out.
bool WaitForWindows(const std::function<bool()>& _Done, int _WaitMs, int _SliceMs = 20);
// The program's resident size from /proc/self/status.
double ResidentMegabytes();

// The windows' two full lists downloaded through the pages' buttons, as a user does: the 999 users of the
// module and its 10000 events of the last 30 days.
class TWindowLists {
public:
    TWindowLists(TWindowSet& _Windows, TBusinessManager& _Business)
        : m_Windows(_Windows), m_Business(_Business) {}

    // No operation runs and the pages take input.
    bool Idle() const;
    // Connected, idle and ready for a write: the settings download after the connection is over.
    bool WaitForConnection() const;
    bool DownloadUsers() const;
    bool DownloadEvents() const;

    static constexpr int WaitMs = 120000;

private:
    TWindowSet& m_Windows;
    TBusinessManager& m_Business;
};
