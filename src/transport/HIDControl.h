#pragma once

#include "transport/HIDBackend.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Finds HID devices, reads their identity, opens one and moves 65-byte reports (report id first) to and
// from it. It knows nothing of frames or channels. The backend (real devices, a report socket or an
// in-process simulated device) is the one given, else the process-wide one of CurrentHIDBackend().
class THIDControl {
public:
    static constexpr std::uint32_t ErrorDeviceNotConnected = 1167;

    THIDControl();
    explicit THIDControl(std::shared_ptr<THIDBackend> _Backend);
    ~THIDControl();
    THIDControl(const THIDControl&) = delete;
    THIDControl& operator=(const THIDControl&) = delete;

    bool IsOpened() const { return m_IsOpened; }
    // Replaces the list with the present devices of these ids (every device when both are 0).
    void ScanForHIDdevices(THIDDeviceList& _DeviceList, std::uint16_t _VID, std::uint16_t _PID);
    // True when both the read and the write handle opened; otherwise neither stays open.
    bool OpendHID(const THIDDeviceInfo& _HIDDeviceInfo);
    // Why the last OpendHID failed; empty after a successful one.
    std::string LastOpenProblem() const;
    // Interrupts a read or write in progress on another thread, waits for it to end, then closes both
    // handles.
    void CloseHID();
    // Waits for one input report: until one comes, the device goes, the control is closed or interrupted,
    // or _TimeoutMs passes (by default there is no limit). False with error code 0 when none came or the
    // report was short; false with the backend's code on a read error (1167: the device is gone).
    bool ReadHID(THIDBuffer& _Buffer, std::uint32_t& _ErrorCode,
                 int _TimeoutMs = THIDDeviceHandle::WaitForever);
    // Writes the report as given except byte 0, which is the report id 0; true when all 65 bytes went.
    bool WriteHID(const THIDBuffer& _Buffer, std::uint32_t& _ErrorCode);
    // Ends the read in progress at once, and every later one until the next OpendHID, with error code 0.
    void InterruptRead();

private:
    void SetLastOpenProblem(std::string _Problem);
    std::shared_ptr<THIDDeviceHandle> CurrentHandle(const std::shared_ptr<THIDDeviceHandle>& _Handle) const;

    const std::shared_ptr<THIDBackend> m_Backend;
    std::atomic<bool> m_IsOpened{false};
    std::mutex m_ReadMutex;  // held by a read, so that a close can wait for it
    std::mutex m_WriteMutex; // held by a write, so that a close can wait for it
    // Guards the two handles, briefly: a close takes them away and interrupts them before it waits for
    // the read and the write in progress.
    mutable std::mutex m_HandleMutex;
    std::shared_ptr<THIDDeviceHandle> m_ReadHandle;
    std::shared_ptr<THIDDeviceHandle> m_WriteHandle;
    mutable std::mutex m_ProblemMutex; // guards m_LastOpenProblem
    std::string m_LastOpenProblem;
};
