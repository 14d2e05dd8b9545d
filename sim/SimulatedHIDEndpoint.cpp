/*
 * Passes a read on to the simulated device and translates its status into the one of the HID
 * interface.
 */
#include "sim/SimulatedHIDEndpoint.h"

#include <utility>

THIDReportDevice::TReadStatus TSimulatedHIDEndpoint::ReadReport(THIDBuffer& _Report,
                                                                std::chrono::milliseconds _Timeout,
                                                                std::stop_token _Stop) {
    switch (m_Device.ReadReport(_Report, _Timeout, std::move(_Stop))) {
    case ::rsReport:
        return rsReport;
    case ::rsTimeout:
        return rsTimeout;
    case ::rsCancelled:
        return rsCancelled;
    // A closed device reads as unplugged too.
    default:
        return rsUnplugged;
    }
}
