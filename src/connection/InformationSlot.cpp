#include "connection/InformationSlot.h"

#include "common/Dispatcher.h"
#include "common/Logger.h"
#include "connection/BusinessLink.h"
#include "connection/ConnectionManager.h"

#include <exception>

TInformationSlot::TInformationSlot(TConnectionManager& _Manager, std::uint8_t _Index, TSplitMode _SplitMode)
    : TSlot(_Manager, "Execute (InformationSlot)", _Index, _SplitMode) {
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
    if (m_Manager.Refactoring()) {
        return;
    }
    // Following the connector before the manager sees the link up keeps whatever the module sends
    // in the first moments; it is read once the link counts as connected.
    FollowConnector();
    if (!m_Manager.Connected()) {
        return;
    }
    const std::shared_ptr<TChannel> channel = Channel();
    if (m_GetStatus.exchange(false)) {
        channel->Write("get status");
    }
    std::string message;
    while (channel->Read(message)) {
        TBusinessLink* business = m_Manager.BusinessLink();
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
