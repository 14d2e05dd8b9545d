#pragma once

#include "connection/Slot.h"

#include <atomic>

// The slot of the module's log lines (channel 3) and of its status records (channel 4): passes what
// arrives to the connection manager's business link and sends a status request on demand.
class TInformationSlot final : public TSlot {
public:
    TInformationSlot(TConnectionManager& _Manager, std::uint8_t _Index, TSplitMode _SplitMode);
    ~TInformationSlot() override;

    // The slot writes "get status" on its next pass.
    void GetStatus();

private:
    void Pass() override;

    std::atomic<bool> m_GetStatus{false};
};
