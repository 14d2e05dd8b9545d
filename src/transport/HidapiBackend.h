#pragma once

#include "transport/HIDBackend.h"

#include <mutex>
#include <set>
#include <string>

// Real HID devices through hidapi. hidapi does not tell a device's output report length, so every device
// is listed with BufferSize 65, the module's report size with the report id. A device that is listed but
// may not be opened for lack of access rights is reported as such, naming the udev rule that grants them.
// On Linux hidapi serves for the enumeration and the identity, while the hidraw nodes it lists are read
// and written directly (THidrawHandle), so that closing wakes a waiting read at once.
class THidapiBackend final : public THIDBackend {
public:
    // What a user does about a module that may not be opened: install the source tree's udev rule, or
    // check the installed one, as the README says, then plug the module in again.
    static std::string UdevRuleHint();
    // The rule and the README named, for a hint about a module that is not found.
    static std::string UdevRuleReference();

    THidapiBackend();

    THIDDeviceList Scan(std::uint16_t _VID, std::uint16_t _PID) override;
    std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo& _Device, bool _ForWriting,
                                           std::string& _Problem) override;

private:
    std::string PermissionProblem(const std::string& _Path);

    std::mutex m_Mutex;                    // guards hidapi's own last error and m_ReportedPaths
    std::set<std::string> m_ReportedPaths; // devices whose missing access right is in the log already
};
