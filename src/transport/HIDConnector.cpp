#include "transport/HIDConnector.h"

#include "common/LogRedaction.h"
#include "common/Logger.h"

#include <algorithm>
#include <exception>

namespace {

// Byte 0 of a report is its id, byte 1 the mark 0x01, byte 2 the number of stream bytes, and the
// stream itself starts at byte 5.
constexpr std::size_t ReportStreamOffset = 5;
constexpr auto ScanPeriod = std::chrono::milliseconds(1000);
// Keeps a read that fails again and again from spinning and filling the log.
constexpr auto ReadErrorPause = std::chrono::milliseconds(500);

} // namespace

THIDConnector::THIDConnector() {
    AppLog(ltDebug, "Create (HID.Connector)", "Created.");
    StartThread();
}

THIDConnector::THIDConnector(std::shared_ptr<THIDBackend> _Backend) : m_HIDControl(std::move(_Backend)) {
    AppLog(ltDebug, "Create (HID.Connector)", "Created.");
    StartThread();
}

THIDConnector::~THIDConnector() {
    // Has to run while this class's members still exist, since closing uses m_HIDControl.
    DoBeforeDestroy();
    AppLog(ltDebug, "Destroy (HID.Connector)", "Destroyed.");
}

void THIDConnector::DoBeforeDestroy() {
    Close();
    TConnector::DoBeforeDestroy();
}

void THIDConnector::SetIsConnected(bool _Value) {
    // The exchange shows which caller really changed the value, so two threads setting the same
    // value cause one StateChanged.
    if (m_IsConnected.exchange(_Value) != _Value) {
        StateChanged();
    }
}

void THIDConnector::SetFailed(bool _Value) {
    if (m_ConnectionFailed.exchange(_Value) != _Value) {
        StateChanged();
    }
}

void THIDConnector::Open(const TConnectorConfig& _ConnectorConfig) {
    TConnector::Open(_ConnectorConfig);
    OpenOnce(false);
}

// One opening at a time: a second caller goes back at once, and learns of the first one's success
// through the connector's wake signal. The link's state is looked at only while holding the turn, so
// that a link another caller has just opened is never taken for a lost one. _Reopen: also open again
// when the open link has failed.
void THIDConnector::OpenOnce(bool _Reopen) {
    if (m_InOpening.exchange(true)) {
        return;
    }
    if (!m_IsConnected || (_Reopen && m_ConnectionFailed)) {
        SetIsConnected(false);
        try {
            OpenDevice();
        } catch (...) {
            // Without handing the turn back, every later opening would return at the test above.
            m_InOpening = false;
            throw;
        }
    }
    m_InOpening = false;
}

void THIDConnector::OpenDevice() {
    THIDDeviceList devices;
    const auto now = std::chrono::steady_clock::now();
    const bool scanned = now.time_since_epoch().count() > m_NextScanTime;
    if (scanned) {
        m_HIDControl.ScanForHIDdevices(devices, ModuleVID, ModulePID);
        m_NextScanTime = (now + ScanPeriod).time_since_epoch().count();
    }
    if (devices.empty()) {
        SetIsConnected(false);
        SetFailed(true);
        if (scanned) {
            AppLog(ltInfo, "Open (HID.Connector)", "Device not found");
        }
        return;
    }
    m_HIDdeviceInfo = devices.front();
    if (m_HIDControl.OpendHID(m_HIDdeviceInfo)) {
        m_ConnectionFailed = false;
        m_AnsweredSinceOpen = false;
        m_IsConnected = true;
        ConnectionOpened();
        m_LastOpenProblem.clear();
        AppLog(ltInfo, "Open (HID.Connector)", "Connection opened");
    } else {
        SetFailed(true);
        const std::string problem = m_HIDControl.LastOpenProblem();
        if (problem != m_LastOpenProblem) {
            AppLog(ltError, "Open (HID.Connector)", "Device found but not opened: " + problem);
            m_LastOpenProblem = problem;
        }
    }
}

void THIDConnector::Close() {
    TConnector::Close();
    m_Signal.Notify(); // ends the thread's wait for the next scan or after a read error
    if (!m_IsConnected) {
        return;
    }
    AppLog(ltInfo, "Close (HID.Connector)", "Connection closing..");
    SetIsConnected(false);
    { std::scoped_lock waitForWriter(m_CriticalSection); }
    // A Write that held the lock when it was asked for above has finished by now, so closing does
    // not cut its message off.
    try {
        m_HIDControl.CloseHID();
    } catch (const std::exception& error) {
        // Close also runs from the destructor, where an escaping exception would end the program.
        AppLog(ltError, "Close (HID.Connector)", error.what());
    }
    AppLog(ltInfo, "Close (HID.Connector)", "Connection closed.");
}

void THIDConnector::DoOtherTodos() {
    if (!m_Active || (m_IsConnected && !m_ConnectionFailed)) {
        return;
    }
    // Taken first, so that a connection another thread opens meanwhile ends the wait below.
    const auto generation = m_Signal.Generation();
    OpenOnce(true);
    if (!m_IsConnected) {
        // The module is away: no need to pass again before the next scan is due.
        const std::chrono::steady_clock::time_point nextScan{
            std::chrono::steady_clock::duration(m_NextScanTime)};
        const auto wait = nextScan - std::chrono::steady_clock::now();
        if (wait.count() > 0) {
            // The cast drops the fraction of a millisecond, and the added one makes up for it:
            // 400.7 becomes 401, so the scan is due when the wait runs out.
            WaitForStopSince(generation, std::chrono::duration_cast<std::chrono::milliseconds>(wait) +
                                             std::chrono::milliseconds(1));
        }
    }
}

// The caller must hold m_CriticalSection, as Write does, because reading and advancing are
// separate steps. 254 is followed by 1.
std::uint8_t THIDConnector::GetWriteCounter() {
    const std::uint8_t counter = m_WriteCounter;
    m_WriteCounter = m_WriteCounter >= 254 ? 1 : m_WriteCounter + 1;
    return counter;
}

// A device that has gone is lost for the reader as well: its wait ends, and the thread opens again.
bool THIDConnector::WriteToHID(const THIDBuffer& _Buffer) {
    std::uint32_t errorCode = 0;
    if (m_HIDControl.IsOpened() && m_HIDControl.WriteHID(_Buffer, errorCode)) {
        return true;
    }
    AppLog(ltError, "WriteToHID (HID.Connector)", "ErrorCode = " + std::to_string(errorCode));
    if (errorCode == THIDControl::ErrorDeviceNotConnected) {
        SetFailed(true);
        m_HIDControl.InterruptRead();
    }
    return false;
}

bool THIDConnector::Write(std::uint16_t _Index, const std::string& _Data) {
    if (AppLogOn(ltDebug)) {
        AppLog(ltDebug, "Write (HID.Connector)", "Data = " + WithoutSecrets(_Data));
    }
    // Held for the whole message, so that the frames of two writers do not mix in the stream.
    std::scoped_lock lock(m_CriticalSection);
    THIDBuffer report{};
    const auto startReport = [&report] {
        report.fill(0);
        report[1] = 0x01;
    };
    startReport();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(_Data.data());
    // An empty text has no frames: nothing is sent and the result is true.
    for (std::size_t offset = 0; offset < _Data.size(); offset += LinkFrameDataSize) {
        const std::size_t length = std::min(LinkFrameDataSize, _Data.size() - offset);
        const TLinkFrame frame = BuildLinkFrame(GetWriteCounter(), _Index, std::span(bytes + offset, length));
        for (const std::uint8_t byte : frame) {
            // Byte 2 is both the count and the write position: with 2 bytes in, the next goes to
            // index 7 and the count becomes 3. A frame may run on into the next report.
            report[ReportStreamOffset + report[2]++] = byte;
            if (report[2] == StreamBytesPerReport) {
                if (!WriteToHID(report)) {
                    // Reports sent before the failure are not taken back, so the module may have
                    // part of the message.
                    return false;
                }
                startReport();
            }
        }
    }
    // The last report is usually not full; its count marks where the stream ends and the zeros
    // begin.
    if (report[2] > 0 && !WriteToHID(report)) {
        return false;
    }
    AppLog(ltDebug, "Write (HID.Connector)", "Ready.");
    return true;
}

void THIDConnector::ReadDataFromUnderLayer() {
    THIDBuffer report{};
    std::uint32_t errorCode = 0;
    if (m_HIDControl.ReadHID(report, errorCode)) {
        if (report[0] == 0x00 && report[1] == 0x01) {
            ParseReport(report);
        }
        m_AnsweredSinceOpen = true;
        m_QuickRescanTaken = false;
        SetFailed(false);
        return;
    }
    if (errorCode != 0) {
        AppLog(ltError, "ReadDataFromUnderLayer (HID.Connector)", "ErrorCode = " + std::to_string(errorCode));
        const bool lost = errorCode == THIDControl::ErrorDeviceNotConnected;
        SetFailed(lost);
        // A link that ends before the module has said a word is most often one that another program
        // holds: the next opening, at once and not a scan period later, finds out and says so.
        if (lost && !m_AnsweredSinceOpen && !m_QuickRescanTaken.exchange(true)) {
            m_NextScanTime = 0;
            return;
        }
        WaitForStop(ReadErrorPause);
    }
}

void THIDConnector::ParseReport(const THIDBuffer& _Buffer) {
    const std::size_t count = std::min<std::size_t>(_Buffer[2], StreamBytesPerReport);
    std::uint16_t channel = 0;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < count; ++i) {
        if (!CheckIncomingData(_Buffer[ReportStreamOffset + i], channel, data)) {
            continue;
        }
        try {
            DispatchOnReceiveEvent(channel, data);
        } catch (const std::exception& error) {
            AppLog(ltError, "ReadDataFromUnderLayer (HID.Connector)", error.what());
        }
    }
}
