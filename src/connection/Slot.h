#pragma once

#include "common/WakeSignal.h"
#include "connection/Channel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

class TConnectionManager;
class TConnector;

// The kind of a message that a job posts for the user.
enum TMessageType { mtNone, mtQuestion, mtError, mtWarning, mtInformation };

// A worker thread bound to one channel index. It keeps a channel for its connection manager's current
// connector and is that channel's only owner; when the connector is replaced it makes a new channel.
// The manager that owns the slot outlives it.
class TSlot {
public:
    virtual ~TSlot();
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

    void SetDoTerminate(bool _Value);
    bool DoTerminateThread() const { return m_DoTerminateThread; }
    bool IsTerminated() const { return m_Terminated; }
    // Stops the thread and waits until it has ended.
    void Finalize();
    // Has the slot look at the link again now (it changed).
    void Wake() { m_Signal.Notify(); }

    // Called on the connector's thread for every packet: hands it to the channel if that channel
    // belongs to the connector.
    void DeliverToChannel(std::uint64_t _ConnectorIdentifier, std::uint16_t _Index,
                          std::span<const std::uint8_t> _Data);

protected:
    TSlot(TConnectionManager& _Manager, std::uint8_t _Index, TSplitMode _SplitMode);
    // The most derived constructor calls it last: the slot follows the current connector, then its thread
    // starts.
    void StartThread();
    virtual void Execute() = 0;

    // Makes a new channel when the connection manager's connector is not the one the channel was made
    // for (or there is none). True when it did.
    bool FollowConnector();
    // Called by FollowConnector for the new connector (may be none).
    virtual void ConnectorChanged(const TConnector*) {}
    std::shared_ptr<TChannel> Channel();
    // Waits for a wake-up newer than _Generation (a message that may be complete on the channel, a
    // request, a change of the link, a stop), or until _Deadline when there is one. Taking the generation
    // before a pass means nothing that happens during it is missed.
    void Pause(std::uint64_t _Generation,
               std::optional<std::chrono::steady_clock::time_point> _Deadline = std::nullopt);

    TConnectionManager& m_Manager;
    const std::uint16_t m_Index;
    const TSplitMode m_SplitMode;
    std::atomic<bool> m_DoTerminateThread{false};
    std::atomic<bool> m_Terminated{false};
    std::mutex m_CriticalSection; // for the subclasses' shared state
    TWakeSignal m_Signal;         // bytes arrived, a request came, or the thread is to stop

private:
    std::mutex m_ChannelMutex; // guards m_Channel and m_ConnectorIdentifier
    std::shared_ptr<TChannel> m_Channel;
    std::uint64_t m_ConnectorIdentifier;
    std::thread m_Thread;
};
