/*
 * Collects the bytes a connector delivers for one channel and cuts them into messages by the
 * channel's split mode. Data moves through three stages: GetDataFromConnector appends to
 * m_InBuffer, Read moves that into m_Buffer and cuts complete messages, and these wait in
 * m_OutBuffer to be handed out one per Read. m_InBuffer has its own lock, so delivery does not
 * wait for the cutting; the other two buffers and the scan positions are used under
 * m_ReadCriticalSection. Write discards all pending input before it sends.
 */
#include "connection/Channel.h"

#include "common/AnsiText.h"
#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "common/WakeSignal.h"
#include "connection/Connector.h"
#include "connection/TrafficLog.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view OkLine = "\r\nOK\r\n";
constexpr std::string_view ErrorStart = "\r\nERRO";
constexpr std::size_t ErrorMarkerSize = 9; // CR LF "ERROR" CR LF
constexpr const char* ErrorMessage = "#ERROR#0#";
constexpr std::string_view ErrorMarkerStart = "#ERROR#";

// The length of the complete error marker "#ERROR#" + number + "#" at the start of _Buffer; 0 when there
// is none, or not all of it yet.
std::size_t ErrorMarkerLength(std::string_view _Buffer) {
    if (!_Buffer.starts_with(ErrorMarkerStart)) {
        return 0;
    }
    std::size_t end = ErrorMarkerStart.size();
    if (end < _Buffer.size() && _Buffer[end] == '-') {
        ++end;
    }
    const std::size_t digits = end;
    while (end < _Buffer.size() && _Buffer[end] >= '0' && _Buffer[end] <= '9') {
        ++end;
    }
    // At least one digit and the closing "#" are required: "#ERROR#-12#" gives 11, while
    // "#ERROR#-12" gives 0 until the "#" arrives.
    return end > digits && end < _Buffer.size() && _Buffer[end] == '#' ? end + 1 : 0;
}

std::string IndexText(std::uint16_t _Index) {
    return "Index = " + std::to_string(_Index);
}

} // namespace

TChannel::TChannel(std::uint16_t _Index, TSplitMode _SplitMode, std::shared_ptr<TConnector> _Connector,
                   TWakeSignal* _DataArrived)
    : m_Index(_Index), m_SplitMode(_SplitMode), m_Connector(std::move(_Connector)),
      m_DataArrived(_DataArrived) {}

TChannel::~TChannel() = default;

// A cheap filter that spares the reader wake-ups for data that cannot end a message. It looks only
// at the new bytes, so true means a message may be complete, not that it is.
bool TChannel::MayComplete(std::span<const std::uint8_t> _Data) const {
    const auto holds = [&_Data](std::uint8_t _Byte) {
        return std::find(_Data.begin(), _Data.end(), _Byte) != _Data.end();
    };
    switch (m_SplitMode) {
    case smLog:
        return holds('\r');
    case smStatus:
        return holds('}');
    case smData:
        return holds('\n') || holds('#'); // the OK and ERROR lines end in LF, a relayed error marker in "#"
    }
    return true;
}

void TChannel::GetDataFromConnector(std::uint16_t _Index, std::span<const std::uint8_t> _Data) {
    if (_Index != m_Index || _Data.empty()) {
        return;
    }
    std::size_t dropped = 0;
    {
        std::scoped_lock lock(m_InBufferCriticalSection);
        m_InBuffer.append(reinterpret_cast<const char*>(_Data.data()), _Data.size());
        if (m_InBuffer.size() > BufferCapacity) {
            // The newest bytes are kept: if 100 bytes go over BufferCapacity, the oldest 100 are
            // erased. The log line is written after the lock is released.
            dropped = m_InBuffer.size() - BufferCapacity;
            m_InBuffer.erase(0, dropped);
        }
    }
    if (dropped > 0) {
        AppLog(ltError, "GetDataFromConnector (Channel)",
               IndexText(m_Index) + ", buffer full, oldest bytes dropped: " + std::to_string(dropped));
    }
    if (m_DataArrived && MayComplete(_Data)) {
        m_DataArrived->Notify();
    }
}

// Needs m_ReadCriticalSection held by the caller, as Read does.
void TChannel::TakeInBuffer() {
    std::string arrived;
    {
        std::scoped_lock lock(m_InBufferCriticalSection);
        // The swap keeps the lock short, so the delivering thread is not held up by the cutting
        // and logging that follow.
        arrived.swap(m_InBuffer);
    }
    m_Buffer += arrived;
    if (m_Buffer.size() > BufferCapacity) {
        const std::size_t dropped = m_Buffer.size() - BufferCapacity;
        // Goes through Consume because erasing from the front makes the remembered scan positions
        // invalid.
        Consume(dropped);
        AppLog(ltError, "Read (Channel)",
               IndexText(m_Index) + ", message too long, oldest bytes dropped: " + std::to_string(dropped));
    }
}

bool TChannel::Read(std::string& _Message) {
    _Message.clear();
    std::scoped_lock lock(m_ReadCriticalSection);
    TakeInBuffer();
    // Cuts every complete message now, though only one is returned; the others stay queued for the
    // next calls.
    while (CutMessage()) {
    }
    if (m_OutBuffer.empty()) {
        return false;
    }
    _Message = std::move(m_OutBuffer.front());
    m_OutBuffer.pop_front();
    if (m_Index == 6) {
        LogTraffic("Read (Channel)", [&] { return IndexText(m_Index) + ", Data = \r\n" + _Message; });
    }
    return true;
}

bool TChannel::CutMessage() {
    switch (m_SplitMode) {
    case smLog:
        return CutLog();
    case smStatus:
        return CutStatus();
    case smData:
        return CutData();
    }
    return false;
}

// Bytes leave the front of m_Buffer only through here, since m_ScanFrom and m_OpenBrace are
// offsets into it and must be reset with each removal.
void TChannel::Consume(std::size_t _Count) {
    m_Buffer.erase(0, _Count);
    m_ScanFrom = 0;
    m_OpenBrace = std::string::npos;
}

void TChannel::Deliver(const char* _Sender, std::string _Message) {
    LogTraffic(_Sender, [&] {
        std::string text = IndexText(m_Index) + ", Data = " + _Message;
        if (m_SplitMode == smData) {
            text += ", BufferSize = " + std::to_string(m_Buffer.size());
        }
        return text;
    });
    // The traffic log gets the message as it was cut; the reader gets it after ValidUtf8.
    m_OutBuffer.push_back(ValidUtf8(_Message));
}

bool TChannel::CutLog() {
    const auto end = m_Buffer.find('\r', m_ScanFrom);
    if (end == std::string::npos) {
        // The bytes looked at hold no CR, so the next search starts with the new ones.
        m_ScanFrom = m_Buffer.size();
        return false;
    }
    std::string message = m_Buffer.substr(0, end);
    Consume(end + 1);
    Deliver("RefreshOutBufferSplitAsLog (Channel)", std::move(message));
    return true;
}

bool TChannel::CutStatus() {
    for (std::size_t i = m_ScanFrom; i < m_Buffer.size(); ++i) {
        if (m_Buffer[i] == '{') {
            // A later "{" replaces an earlier one, so "{a{b}" yields "b". A "}" without an open
            // brace is skipped.
            m_OpenBrace = i;
        } else if (m_Buffer[i] == '}' && m_OpenBrace != std::string::npos) {
            // The braces are left out: for "{ab}" the braces are at 0 and 3, so 3 - 0 - 1 = 2
            // characters are taken from position 1.
            std::string message = m_Buffer.substr(m_OpenBrace + 1, i - m_OpenBrace - 1);
            Consume(i + 1);
            Deliver("RefreshOutBufferAsStatus (Channel)", std::move(message));
            return true;
        }
    }
    m_ScanFrom = m_Buffer.size();
    return false;
}

bool TChannel::CutData() {
    const char* sender = "RefreshOutBufferSplitAsData (Channel)";
    // A view into m_Buffer, not valid after Consume; each branch that consumes returns without
    // using it again.
    const std::string_view buffer = m_Buffer;
    // A relayed answer that failed arrives as an error marker of its own.
    if (const std::size_t marker = ErrorMarkerLength(buffer); marker > 0) {
        std::string message = m_Buffer.substr(0, marker);
        Consume(marker);
        Deliver(sender, std::move(message));
        return true;
    }
    std::size_t i = m_ScanFrom;
    // OkLine and ErrorStart are both 6 bytes long, so this one bound keeps both comparisons within
    // the buffer.
    for (; i + OkLine.size() <= buffer.size(); ++i) {
        if (buffer.substr(i, OkLine.size()) == OkLine) {
            // The message is everything before the OK line, and the line itself is dropped.
            std::string message = m_Buffer.substr(0, i);
            Consume(i + OkLine.size());
            Deliver(sender, std::move(message));
            return true;
        }
        if (buffer.substr(i, ErrorStart.size()) == ErrorStart) {
            // Leaving the loop keeps i on the start of the error line, so the next call resumes
            // there.
            if (i + ErrorMarkerSize > buffer.size()) {
                break; // the rest of the error line is still on its way
            }
            // Any text received before the error line is discarded with it; the reader gets only
            // the fixed error message.
            Consume(i + ErrorMarkerSize);
            LogTraffic(sender, [&] {
                return IndexText(m_Index) +
                       ", Data =  #ERROR#0#, BufferSize = " + std::to_string(m_Buffer.size());
            });
            m_OutBuffer.push_back(ErrorMessage);
            return true;
        }
    }
    // Up to 5 trailing bytes are scanned again, so a marker split between two arrivals is found:
    // with 100 bytes and no match, i stops at 95.
    m_ScanFrom = i;
    return false;
}

bool TChannel::Write(const std::string& _Data) {
    LogTraffic("Write (Channel)", [&] { return IndexText(m_Index) + ", Data = " + WithoutSecrets(_Data); });
    // Drops answers left over from earlier requests before sending, so the next Read cannot return
    // one of them. This happens even when there is no connector.
    ClearOutBuffer();
    if (!m_Connector) {
        LogTraffic("Write (Channel)", [&] { return IndexText(m_Index) + ", Connector is not assigned"; });
        return false;
    }
    return m_Connector->Write(m_Index, _Data);
}

void TChannel::ClearOutBuffer() {
    // The read lock is taken before the input lock, the same order as in Read; reversing it in one
    // place could deadlock.
    std::scoped_lock lock(m_ReadCriticalSection);
    if (!m_OutBuffer.empty()) {
        LogTraffic("ClearOutBuffer (Channel)", [&] {
            return IndexText(m_Index) + ", Data count = " + std::to_string(m_OutBuffer.size());
        });
    }
    {
        std::scoped_lock inLock(m_InBufferCriticalSection);
        m_InBuffer.clear();
    }
    // Empties m_Buffer and resets the scan positions with it.
    Consume(m_Buffer.size());
    m_OutBuffer.clear();
}
