#include "connection/Slot.h"

#include "common/Dispatcher.h"
#include "common/Logger.h"
#include "connection/ConnectionManager.h"
#include "connection/Connector.h"

#include <utility>

TSlot::TSlot(TConnectionManager& _Manager, std::string _Sender, std::uint8_t _Index, TSplitMode _SplitMode)
    : TWorkerThread(std::move(_Sender)), m_Manager(_Manager), m_Index(_Index), m_SplitMode(_SplitMode),
      m_ConnectorIdentifier(TConnector::NewIdentifier()) {}

// A subclass has to call Finalize in its own destructor: by this point its members and its Execute
// are gone.
TSlot::~TSlot() {
    Finalize();
}

void TSlot::StartThread() {
    // The channel is there before the thread runs, so that nothing the connector delivers is lost to a
    // thread that is slow to start.
    FollowConnector();
    Start();
}

void TSlot::Finalize() {
    RequestStop();
    Join();
}

void TSlot::AfterLastPass() {
    WakeMainThread();
    AppLog(ltEvent, Sender(), "Terminated.");
}

void TSlot::DeliverToChannel(std::uint64_t _ConnectorIdentifier, std::uint16_t _Index,
                             std::span<const std::uint8_t> _Data) {
    std::scoped_lock lock(m_ChannelMutex);
    // Packets of a replaced connector fail this comparison and are dropped.
    if (m_Channel && _ConnectorIdentifier == m_ConnectorIdentifier) {
        m_Channel->GetDataFromConnector(_Index, _Data);
    }
}

bool TSlot::FollowConnector() {
    const std::shared_ptr<TConnector> connector = m_Manager.Connector();
    {
        std::scoped_lock lock(m_ChannelMutex);
        if (connector && connector->Identifier() == m_ConnectorIdentifier) {
            return false;
        }
        m_Channel = std::make_shared<TChannel>(m_Index, m_SplitMode, connector, &m_Signal);
        m_ConnectorIdentifier = connector ? connector->Identifier() : TConnector::NewIdentifier();
    }
    ConnectorChanged(connector.get());
    return true;
}

std::shared_ptr<TChannel> TSlot::Channel() {
    std::scoped_lock lock(m_ChannelMutex);
    return m_Channel;
}
