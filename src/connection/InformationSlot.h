#pragma once

#include "connection/Slot.h"

#include <atomic>

// The slot of the module's log lines (channel 3) and of its status records (channel 4): passes what
// arrives to the business manager and sends a status request on demand.
class TInformationSlot final : public TSlot {
public:
    TInformationSlot(std::uint8_t _Index, TSplitMode _SplitMode);
    ~TInformationSlot() override;

    // The slot writes "get status" on its next pass.
    void GetStatus();

private:
    void Pass() override;

    std::atomic<bool> m_GetStatus{false};
};

extern std::atomic<TInformationSlot*> g_InformationSlot;
extern std::atomic<TInformationSlot*> g_StatusSlot;
