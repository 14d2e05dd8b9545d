#include "connection/Channel.h"

#include "common/AnsiText.h"
#include "common/LogRedaction.h"
#include "common/Logger.h"
#include "common/WakeSignal.h"
#include "connection/Connector.h"

#include <string_view>

namespace {

constexpr std::string_view OkLine = "\r\nOK\r\n";
constexpr std::string_view ErrorStart = "\r\nERRO";
constexpr std::size_t ErrorMarkerSize = 9; // CR LF "ERROR" CR LF
constexpr const char* ErrorMessage = "#ERROR#0#";
constexpr std::string_view ErrorMarkerStart = "#ERROR#";

// The length of the complete error marker "#ERROR#" + number + "#" at the start of _Buffer; 0 when there
// is none.
std::size_t ErrorMarkerLength(std::string_view _Buffer) {
    if (!_Buffer.starts_with(ErrorMarkerStart)) {
        return 0;
    }
    const auto end = _Buffer.find('#', ErrorMarkerStart.size());
    if (end == std::string_view::npos) {
        return 0;
    }
    std::string_view number = _Buffer.substr(ErrorMarkerStart.size(), end - ErrorMarkerStart.size());
    if (number.starts_with('-')) {
        number.remove_prefix(1);
    }
    const bool digits = !number.empty() && number.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? end + 1 : 0;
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

void TChannel::GetDataFromConnector(std::uint16_t _Index, std::span<const std::uint8_t> _Data) {
    if (_Index != m_Index || _Data.empty()) {
        return;
    }
    std::size_t dropped = 0;
    {
        std::scoped_lock lock(m_InBufferCriticalSection);
        m_InBuffer.append(reinterpret_cast<const char*>(_Data.data()), _Data.size());
        if (m_InBuffer.size() > BufferCapacity) {
            dropped = m_InBuffer.size() - BufferCapacity;
            m_InBuffer.erase(0, dropped);
        }
    }
    if (dropped > 0) {
        AppLog(ltError, "GetDataFromConnector (Channel)",
               IndexText(m_Index) + ", buffer full, oldest bytes dropped: " + std::to_string(dropped));
    }
    if (m_DataArrived) {
        m_DataArrived->Notify();
    }
}

void TChannel::TakeInBuffer() {
    std::string arrived;
    {
        std::scoped_lock lock(m_InBufferCriticalSection);
        arrived.swap(m_InBuffer);
    }
    m_Buffer += arrived;
    if (m_Buffer.size() > BufferCapacity) {
        const std::size_t dropped = m_Buffer.size() - BufferCapacity;
        m_Buffer.erase(0, dropped);
        AppLog(ltError, "Read (Channel)",
               IndexText(m_Index) + ", message too long, oldest bytes dropped: " + std::to_string(dropped));
    }
}

bool TChannel::Read(std::string& _Message) {
    _Message.clear();
    std::scoped_lock lock(m_ReadCriticalSection);
    TakeInBuffer();
    while (CutMessage()) {
    }
    if (m_OutBuffer.empty()) {
        return false;
    }
    _Message = std::move(m_OutBuffer.front());
    m_OutBuffer.pop_front();
    if (m_Index == 6) {
        AppLog(ltDebug, "Read (Channel)", IndexText(m_Index) + ", Data = \r\n" + _Message);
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

void TChannel::Consume(std::size_t _Count) {
    m_Buffer.erase(0, _Count);
}

void TChannel::Deliver(const std::string& _Sender, std::string _Message) {
    AppLog(ltDebug, _Sender, IndexText(m_Index) + ", Data = " + _Message);
    m_OutBuffer.push_back(ValidUtf8(_Message));
}

bool TChannel::CutLog() {
    const auto end = m_Buffer.find('\r');
    if (end == std::string::npos) {
        return false;
    }
    std::string message = m_Buffer.substr(0, end);
    Consume(end + 1);
    Deliver("RefreshOutBufferSplitAsLog (Channel)", std::move(message));
    return true;
}

bool TChannel::CutStatus() {
    std::size_t open = std::string::npos;
    for (std::size_t i = 0; i < m_Buffer.size(); ++i) {
        if (m_Buffer[i] == '{') {
            open = i;
        } else if (m_Buffer[i] == '}' && open != std::string::npos) {
            std::string message = m_Buffer.substr(open + 1, i - open - 1);
            Consume(i + 1);
            Deliver("RefreshOutBufferAsStatus (Channel)", std::move(message));
            return true;
        }
    }
    return false;
}

bool TChannel::CutData() {
    const std::string_view buffer = m_Buffer;
    // A relayed answer that failed arrives as an error marker of its own.
    if (const std::size_t marker = ErrorMarkerLength(buffer); marker > 0) {
        std::string message = m_Buffer.substr(0, marker);
        Consume(marker);
        AppLog(ltDebug, "RefreshOutBufferSplitAsData (Channel)",
               IndexText(m_Index) + ", Data = " + message +
                   ", BufferSize = " + std::to_string(m_Buffer.size()));
        m_OutBuffer.push_back(std::move(message));
        return true;
    }
    for (std::size_t i = 0; i + OkLine.size() <= buffer.size(); ++i) {
        if (buffer.substr(i, OkLine.size()) == OkLine) {
            std::string message = m_Buffer.substr(0, i);
            Consume(i + OkLine.size());
            AppLog(ltDebug, "RefreshOutBufferSplitAsData (Channel)",
                   IndexText(m_Index) + ", Data = " + message +
                       ", BufferSize = " + std::to_string(m_Buffer.size()));
            m_OutBuffer.push_back(ValidUtf8(message));
            return true;
        }
        if (buffer.substr(i, ErrorStart.size()) == ErrorStart) {
            if (i + ErrorMarkerSize > buffer.size()) {
                return false; // the rest of the error line is still on its way
            }
            Consume(i + ErrorMarkerSize);
            AppLog(ltDebug, "RefreshOutBufferSplitAsData (Channel)",
                   IndexText(m_Index) +
                       ", Data =  #ERROR#0#, BufferSize = " + std::to_string(m_Buffer.size()));
            m_OutBuffer.push_back(ErrorMessage);
            return true;
        }
    }
    return false;
}

bool TChannel::Write(const std::string& _Data) {
    AppLog(ltDebug, "Write (Channel)", IndexText(m_Index) + ", Data = " + WithoutSecrets(_Data));
    ClearOutBuffer();
    if (!m_Connector) {
        AppLog(ltDebug, "Write (Channel)", IndexText(m_Index) + ", Connector is not assigned");
        return false;
    }
    return m_Connector->Write(m_Index, _Data);
}

void TChannel::ClearOutBuffer() {
    std::scoped_lock lock(m_ReadCriticalSection);
    if (!m_OutBuffer.empty()) {
        AppLog(ltDebug, "ClearOutBuffer (Channel)",
               IndexText(m_Index) + ", Data count = " + std::to_string(m_OutBuffer.size()));
    }
    {
        std::scoped_lock inLock(m_InBufferCriticalSection);
        m_InBuffer.clear();
    }
    m_Buffer.clear();
    m_OutBuffer.clear();
}
