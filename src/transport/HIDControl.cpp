#include "transport/HIDControl.h"

#include "common/Logger.h"

#include <exception>
#include <utility>

THIDControl::THIDControl() : THIDControl(CurrentHIDBackend()) {}

THIDControl::THIDControl(std::shared_ptr<THIDBackend> _Backend) : m_Backend(std::move(_Backend)) {}

THIDControl::~THIDControl() {
    CloseHID();
}

void THIDControl::ScanForHIDdevices(THIDDeviceList& _DeviceList, std::uint16_t _VID, std::uint16_t _PID) {
    _DeviceList = m_Backend->Scan(_VID, _PID);
    for (THIDDeviceInfo& device : _DeviceList) {
        device.Handle = -1;
    }
}

bool THIDControl::OpendHID(const THIDDeviceInfo& _HIDDeviceInfo) {
    std::scoped_lock lock(m_ReadMutex, m_WriteMutex);
    CloseHandles();
    std::string problem;
    auto readHandle = m_Backend->Open(_HIDDeviceInfo, false, problem);
    auto writeHandle = readHandle ? m_Backend->Open(_HIDDeviceInfo, true, problem) : nullptr;
    SetLastOpenProblem(problem);
    if (!readHandle || !writeHandle) {
        return false;
    }
    m_ReadHandle = std::move(readHandle);
    m_WriteHandle = std::move(writeHandle);
    m_IsOpened = true;
    return true;
}

std::string THIDControl::LastOpenProblem() const {
    std::scoped_lock lock(m_ProblemMutex);
    return m_LastOpenProblem;
}

void THIDControl::SetLastOpenProblem(std::string _Problem) {
    std::scoped_lock lock(m_ProblemMutex);
    m_LastOpenProblem = std::move(_Problem);
}

void THIDControl::CloseHID() {
    // Cleared first, so that a reader looping on another thread stops taking the read lock.
    m_IsOpened = false;
    std::scoped_lock lock(m_ReadMutex, m_WriteMutex);
    CloseHandles();
}

void THIDControl::CloseHandles() {
    m_IsOpened = false;
    if (m_ReadHandle) {
        AppLog(ltInfo, "CloseHID (HIDControl)", "Close read handle..");
        m_ReadHandle.reset();
        AppLog(ltInfo, "CloseHID (HIDControl)", "Read handle closed.");
    }
    if (m_WriteHandle) {
        AppLog(ltInfo, "CloseHID (HIDControl)", "Close write handle..");
        m_WriteHandle.reset();
        AppLog(ltInfo, "CloseHID (HIDControl)", "Write handle closed.");
    }
}

bool THIDControl::ReadHID(THIDBuffer& _Buffer, std::uint32_t& _ErrorCode) {
    _ErrorCode = 0;
    if (!m_IsOpened) {
        return false;
    }
    std::scoped_lock lock(m_ReadMutex);
    if (!m_ReadHandle) {
        return false;
    }
    std::uint32_t errorCode = 0;
    const int count = m_ReadHandle->Read(_Buffer.data(), _Buffer.size(), ReadWaitMs, errorCode);
    if (count < 0) {
        AppLog(ltInfo, "ReadHID (HIDControl)", "Unsuccessful.");
        _ErrorCode = errorCode;
        return false;
    }
    if (count == 0) {
        return false;
    }
    if (count != static_cast<int>(_Buffer.size())) {
        AppLog(ltInfo, "ReadHID (HIDControl)", "Number of byte read (req 65) = " + std::to_string(count));
        return false;
    }
    return true;
}

bool THIDControl::WriteHID(const THIDBuffer& _Buffer, std::uint32_t& _ErrorCode) {
    _ErrorCode = 0;
    THIDBuffer report = _Buffer;
    report[0] = 0; // the report id
    try {
        std::scoped_lock lock(m_WriteMutex);
        if (!m_WriteHandle) {
            return false;
        }
        std::uint32_t errorCode = 0;
        const int count = m_WriteHandle->Write(report.data(), report.size(), errorCode);
        if (count < 0) {
            _ErrorCode = errorCode;
        }
        return count == static_cast<int>(report.size());
    } catch (const std::exception& error) {
        AppLog(ltError, "WriteHID (HIDControl)", error.what());
        return false;
    }
}
