#pragma once

#include "transport/HIDBackend.h"

#include <chrono>
#include <stop_token>

// A device that lives in this process (the demo's simulated module): reports in and out, a blocking read
// that a stop request ends, and whether it is plugged in.
class THIDReportDevice {
public:
    enum TReadStatus { rsReport, rsTimeout, rsUnplugged, rsCancelled };

    virtual ~THIDReportDevice() = default;
    virtual bool IsPlugged() const = 0;
    // The tool's output report, report id first; false when the device is unplugged.
    virtual bool WriteReport(const THIDBuffer& _Report) = 0;
    // Waits up to _Timeout (a day at most) for an input report; rsCancelled once _Stop is requested.
    virtual TReadStatus ReadReport(THIDBuffer& _Report, std::chrono::milliseconds _Timeout,
                                   std::stop_token _Stop) = 0;
};
