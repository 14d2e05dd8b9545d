/*
 * Lets reads and writes of the HID interface act directly on an in-process report device, with no
 * system device between. Scan offers the device only while it is plugged in and its ids match, and
 * Open checks the path and the plug again, since either may differ by then. The handles refer to
 * the device without owning it, so it must outlive them.
 */
#include "transport/SimulatedHIDBackend.h"

#include "transport/HIDControl.h"

#include <algorithm>
#include <cstring>
#include <stop_token>

namespace {

// The longest single wait on the device; a read without a time limit waits again.
constexpr std::chrono::hours LongestWait{24};

class TSimulatedHIDHandle final : public THIDDeviceHandle {
public:
    explicit TSimulatedHIDHandle(THIDReportDevice& _Device) : m_Device(_Device) {}

    int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) override {
        THIDBuffer report{};
        // A negative time limit means no limit: a wait that runs out after 24 hours is started
        // again, and only a report, an interrupt or an unplugging ends the read.
        const bool forever = _TimeoutMs < 0;
        const std::chrono::milliseconds timeout =
            forever ? LongestWait : std::chrono::milliseconds(_TimeoutMs);
        THIDReportDevice::TReadStatus status = THIDReportDevice::rsTimeout;
        do {
            status = m_Device.ReadReport(report, timeout, m_Stop.get_token());
        } while (forever && status == THIDReportDevice::rsTimeout);
        // An interrupted read looks like one that timed out, 0 bytes and no error code.
        if (status == THIDReportDevice::rsTimeout || status == THIDReportDevice::rsCancelled) {
            return 0;
        }
        if (status == THIDReportDevice::rsUnplugged) {
            _ErrorCode = THIDControl::ErrorDeviceNotConnected;
            return -1;
        }
        const std::size_t count = std::min(_Size, report.size());
        std::memcpy(_Buffer, report.data(), count);
        return static_cast<int>(count);
    }

    int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) override {
        // The report starts zeroed, so a shorter buffer is padded with zeros; bytes beyond the
        // report's size are left out and not counted in the result.
        THIDBuffer report{};
        const std::size_t count = std::min(_Size, report.size());
        std::memcpy(report.data(), _Buffer, count);
        if (!m_Device.WriteReport(report)) {
            _ErrorCode = THIDControl::ErrorDeviceNotConnected;
            return -1;
        }
        return static_cast<int>(count);
    }

    void Interrupt() override { m_Stop.request_stop(); }

private:
    THIDReportDevice& m_Device;
    // A stop request cannot be taken back, so reads after an interrupt get a stopped token too.
    std::stop_source m_Stop;
};

} // namespace

THIDDeviceList TSimulatedHIDBackend::Scan(std::uint16_t _VID, std::uint16_t _PID) {
    THIDDeviceInfo device = ModuleDeviceInfo(DevicePath, "Brenlo module (simulated)");
    if (!m_Device.IsPlugged() || !MatchesHIDIds(device, _VID, _PID)) {
        return {};
    }
    return {device};
}

std::unique_ptr<THIDDeviceHandle> TSimulatedHIDBackend::Open(const THIDDeviceInfo& _Device, bool,
                                                             std::string& _Problem) {
    if (_Device.SymLink != DevicePath) {
        _Problem = "No simulated device at " + _Device.SymLink;
        return nullptr;
    }
    if (!m_Device.IsPlugged()) {
        _Problem = "The simulated device is unplugged";
        return nullptr;
    }
    return std::make_unique<TSimulatedHIDHandle>(m_Device);
}
