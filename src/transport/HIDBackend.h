#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Identity of one HID device.
struct THIDDeviceInfo {
    std::string SymLink;          // the path that opens the device
    std::uint16_t BufferSize = 0; // output report length; 11 when the capabilities cannot be read
    int Handle = -1;
    std::uint16_t VID = 0;
    std::uint16_t PID = 0;
    std::uint16_t VersionNumber = 0;
    std::string ManufacturerString;
    std::string ProductString;
    std::string SerialNumberString;
};

using THIDDeviceList = std::vector<THIDDeviceInfo>;
// One report, report id first.
using THIDBuffer = std::array<std::uint8_t, 65>;

// An open device: one handle reads, another writes, so that a waiting read never holds up a write.
class THIDDeviceHandle {
public:
    // A read timeout that waits until a report comes, the device goes or the handle is interrupted.
    static constexpr int WaitForever = -1;

    virtual ~THIDDeviceHandle() = default;
    // Bytes read (0: nothing within _TimeoutMs, or interrupted); -1 on an error, whose code is in
    // _ErrorCode (1167: the device is gone).
    virtual int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) = 0;
    // Bytes written; -1 on an error, whose code is in _ErrorCode.
    virtual int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) = 0;
    // Ends a read waiting on another thread at once, and makes every later read return at once: the
    // handle is about to be closed. Safe from any thread, during a read too.
    virtual void Interrupt() = 0;
};

// Where devices come from: real HID devices, a report socket, or an in-process simulated device.
class THIDBackend {
public:
    virtual ~THIDBackend() = default;
    // The present devices of these ids (every device when both are 0), in enumeration order.
    virtual THIDDeviceList Scan(std::uint16_t _VID, std::uint16_t _PID) = 0;
    // nullptr when the device cannot be opened, with the reason in _Problem (a missing access right, too).
    virtual std::unique_ptr<THIDDeviceHandle> Open(const THIDDeviceInfo& _Device, bool _ForWriting,
                                                   std::string& _Problem) = 0;
};

// Whether a scan for _VID and _PID lists _Device: both ids equal, or both wanted ids 0.
inline bool MatchesHIDIds(const THIDDeviceInfo& _Device, std::uint16_t _VID, std::uint16_t _PID) {
    return (_VID == 0 && _PID == 0) || (_Device.VID == _VID && _Device.PID == _PID);
}

// The error code of a write that failed with _Errno: 1167 (device not connected) where the device has
// gone, else the system's code.
std::uint32_t HIDWriteErrorCode(int _Errno);

// The identity under which the report socket and the in-process device present the module: its USB ids
// (vendor 0x04D8, product 0x0054) and 65-byte reports.
THIDDeviceInfo ModuleDeviceInfo(std::string _SymLink, std::string _ProductString);

// The backend every THIDControl uses, chosen once: the one set by SetHIDBackend, else the report socket
// when REMOTER_HID_SOCKET names one, else real devices. Safe from any thread.
std::shared_ptr<THIDBackend> CurrentHIDBackend();
// Replaces the backend for the THIDControls created from now on; nullptr lets the next CurrentHIDBackend
// choose again.
void SetHIDBackend(std::shared_ptr<THIDBackend> _Backend);
