#pragma once

#include "transport/HIDBackend.h"

#include <chrono>

// A device that lives in this process (the demo's simulated module): reports in and out, a blocking read,
// and whether it is plugged in.
class THIDReportDevice {
public:
    enum TReadStatus { rsReport, rsTimeout, rsUnplugged };

    virtual ~THIDReportDevice() = default;
    virtual bool IsPlugged() const = 0;
    // The tool's output report, report id first; false when the device is unplugged.
    virtual bool WriteReport(const THIDBuffer& _Report) = 0;
    virtual TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout) = 0;
};
