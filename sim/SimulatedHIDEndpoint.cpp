#include "sim/SimulatedHIDEndpoint.h"

THIDReportDevice::TReadStatus TSimulatedHIDEndpoint::ReadReport(THIDBuffer& _Report,
                                                                std::chrono::milliseconds _Timeout) {
    switch (m_Device.ReadReport(_Report, _Timeout)) {
    case ::rsReport:
        return rsReport;
    case ::rsTimeout:
        return rsTimeout;
    default:
        return rsUnplugged;
    }
}
