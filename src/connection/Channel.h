#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class TConnector;
class TWakeSignal;

// How a channel cuts its bytes into messages: log lines ended by CR, status records in braces, command
// answers ended by an "OK" or "ERROR" line.
enum TSplitMode { smLog, smStatus, smData };

// The mailbox between the connector and one slot for one channel index: the connector's thread pours
// the bytes of the index's packets in, the slot reads whole messages out and writes requests through it.
// A channel is bound to one connector for its whole life.
class TChannel {
public:
    static constexpr std::size_t BufferCapacity = 65536;

    // _DataArrived, when given, is notified whenever bytes arrive.
    TChannel(std::uint16_t _Index, TSplitMode _SplitMode, std::shared_ptr<TConnector> _Connector,
             TWakeSignal* _DataArrived = nullptr);
    ~TChannel();
    TChannel(const TChannel&) = delete;
    TChannel& operator=(const TChannel&) = delete;

    void GetDataFromConnector(std::uint16_t _Index, std::span<const std::uint8_t> _Data);
    // The oldest complete message, if there is one.
    bool Read(std::string& _Message);
    // Sends one message, after discarding everything received so far so that it cannot be taken for
    // the answer. False when the connector could not take it.
    bool Write(const std::string& _Data);
    void ClearOutBuffer();

    std::uint16_t Index() const { return m_Index; }
    const std::shared_ptr<TConnector>& Connector() const { return m_Connector; }

private:
    void TakeInBuffer();
    bool CutMessage();
    bool CutLog();
    bool CutStatus();
    bool CutData();
    void Consume(std::size_t _Count);
    void Deliver(const std::string& _Sender, std::string _Message);

    const std::uint16_t m_Index;
    const TSplitMode m_SplitMode;
    const std::shared_ptr<TConnector> m_Connector;
    TWakeSignal* const m_DataArrived;

    std::mutex m_InBufferCriticalSection; // guards m_InBuffer, shared with the connector's thread
    std::string m_InBuffer;

    std::mutex m_ReadCriticalSection; // guards the working buffer and the messages, shared by readers
    std::string m_Buffer;
    std::deque<std::string> m_OutBuffer;
};
