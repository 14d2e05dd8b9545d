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

    // _DataArrived, when given, is notified whenever the bytes that arrive may complete a message.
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
    // Whether a message of the split mode can end with one of these bytes.
    bool MayComplete(std::span<const std::uint8_t> _Data) const;
    void TakeInBuffer();
    bool CutMessage();
    bool CutLog();
    bool CutStatus();
    bool CutData();
    void Consume(std::size_t _Count);
    void Deliver(const char* _Sender, std::string _Message);

    const std::uint16_t m_Index;
    const TSplitMode m_SplitMode;
    const std::shared_ptr<TConnector> m_Connector;
    TWakeSignal* const m_DataArrived;

    std::mutex m_InBufferCriticalSection; // guards m_InBuffer, shared with the connector's thread
    std::string m_InBuffer;

    std::mutex m_ReadCriticalSection; // guards the working buffer, the scan state and the messages
    std::string m_Buffer;
    // The cut has looked for a message's end at every position of m_Buffer before this one; it goes on
    // from here when more bytes arrive.
    std::size_t m_ScanFrom = 0;
    std::size_t m_OpenBrace = std::string::npos; // smStatus: the last "{" before m_ScanFrom
    std::deque<std::string> m_OutBuffer;
};
