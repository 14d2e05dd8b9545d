#pragma once

#include "transport/HIDBackend.h"
#include "transport/HIDReportDevice.h"

// Serves an in-process device (the demo's simulated module) as the one HID device "simulated:0" while
// it is plugged in.
class TSimulatedHIDBackend final : public THIDBackend {
public:
    static constexpr const char* DevicePath = "simulated:0";

    explicit TSimulatedHIDBackend(THIDReportDevice& _Device) : m_Device(_Device) {}

    THIDDeviceList Scan(std::uint16_t _VID, std::uint16_t _PID) override;
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo& _Device, bool _ForWriting,
                                           std::string& _Problem) override;

private:
    THIDReportDevice& m_Device;
};
