#include "connection/InformationSlot.h"

#include "common/Dispatcher.h"
#include "common/Logger.h"
#include "connection/BusinessLink.h"
#include "connection/ConnectionManager.h"

#include <exception>

std::atomic<TInformationSlot*> g_InformationSlot{nullptr};
std::atomic<TInformationSlot*> g_StatusSlot{nullptr};

TInformationSlot::TInformationSlot(std::uint8_t _Index, TSplitMode _SplitMode)
    : TSlot("Execute (InformationSlot)", _Index, _SplitMode) {
    StartThread();
}

TInformationSlot::~TInformationSlot() {
    Finalize();
}

void TInformationSlot::GetStatus() {
    m_GetStatus = true;
    m_Signal.Notify();
}

void TInformationSlot::Pass() {
    TConnectionManager* manager = g_ConnectionManager;
    if (!manager || manager->Refoctoring()) {
        return;
    }
    // Following the connector before the manager sees the link up keeps whatever the module sends
    // in the first moments; it is read once the link counts as connected.
    FollowConnector();
    if (!manager->Connected()) {
        return;
    }
    const std::shared_ptr<TChannel> channel = Channel();
    if (m_GetStatus.exchange(false)) {
        channel->Write("get status");
    }
    std::string message;
    while (channel->Read(message)) {
        TBusinessLink* business = g_BusinessManager;
        if (!business) {
            continue;
        }
        if (m_SplitMode == smLog) {
            business->RefreshModuleLog(message);
        } else {
            business->RefreshModuleStatus(message);
        }
    }
}
