#pragma once

#include "common/WorkerThread.h"
#include "connection/Channel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class TConnectionManager;
class TConnector;

// The kind of a message that a job posts for the user.
enum TMessageType { mtNone, mtQuestion, mtError, mtWarning, mtInformation };

// A worker thread bound to one channel index. It keeps a channel for its connection manager's current
// connector and is that channel's only owner; when the connector is replaced it makes a new channel.
// The manager that owns the slot outlives it.
class TSlot : protected TWorkerThread {
public:
    ~TSlot() override;
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

    using TWorkerThread::RequestStop;
    bool DoTerminateThread() const { return StopRequested(); }
    bool IsTerminated() const { return Terminated(); }
    // Stops the thread and waits until it has ended.
    void Finalize();
    // Has the slot look at the link again now (it changed).
    using TWorkerThread::Wake;

    // Called on the connector's thread for every packet: hands it to the channel if that channel
    // belongs to the connector.
    void DeliverToChannel(std::uint64_t _ConnectorIdentifier, std::uint16_t _Index,
                          std::span<const std::uint8_t> _Data);

protected:
    // _Sender names the slot's loop in its log lines ("Execute (DataSlot)").
    TSlot(TConnectionManager& _Manager, std::string _Sender, std::uint8_t _Index, TSplitMode _SplitMode);
    // The most derived constructor calls it last: the slot follows the current connector, then its thread
    // starts.
    void StartThread();
    void AfterLastPass() override;

    // Makes a new channel when the connection manager's connector is not the one the channel was made
    // for (or there is none). True when it did.
    bool FollowConnector();
    // Called by FollowConnector for the new connector (may be none).
    virtual void ConnectorChanged(const TConnector*) {}
    std::shared_ptr<TChannel> Channel();

    TConnectionManager& m_Manager;
    const std::uint16_t m_Index;
    const TSplitMode m_SplitMode;
    std::mutex m_CriticalSection; // for the subclasses' shared state

private:
    std::mutex m_ChannelMutex; // guards m_Channel and m_ConnectorIdentifier
    std::shared_ptr<TChannel> m_Channel;
    std::uint64_t m_ConnectorIdentifier;
};
