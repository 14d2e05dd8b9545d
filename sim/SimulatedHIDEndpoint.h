#pragma once

#include "sim/SimulatedHidDevice.h"
#include "transport/HIDReportDevice.h"

// Plugs a simulated device into the tool's HID access as its in-process device.
class TSimulatedHIDEndpoint final : public THIDReportDevice {
public:
    explicit TSimulatedHIDEndpoint(TSimulatedHIDDevice& _Device) : m_Device(_Device) {}

    bool IsPlugged() const override { return m_Device.IsPlugged(); }
    bool WriteReport(const THIDBuffer& _Report) override { return m_Device.WriteReport(_Report); }
    TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout,
                           std::stop_token _Stop) override;

private:
    TSimulatedHIDDevice& m_Device;
};
