/*
 * Keeps two handles to one device, one for reading and one for writing, and moves reports through
 * them. A read or a write holds the mutex of its direction for its whole duration, while a third
 * mutex protects the two pointers just long enough to copy or move them. A close takes the
 * pointers away, interrupts both handles and then acquires both direction mutexes, which makes it
 * wait for the operations in progress. Reads and writes succeed only after an opening, and each
 * opening begins with a close.
 */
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

// The handles of an earlier opening are closed first, which also ends a read still waiting on them.
bool THIDControl::OpendHID(const THIDDeviceInfo& _HIDDeviceInfo) {
    CloseHID();
    // CloseHID locks these same non-recursive mutexes, so it has to return before they are taken
    // here.
    std::scoped_lock lock(m_ReadMutex, m_WriteMutex);
    std::string problem;
    // The write handle is tried only once the read handle is there. If it fails, the local read
    // handle is destroyed on return and the members stay null.
    std::shared_ptr<THIDDeviceHandle> readHandle = m_Backend->Open(_HIDDeviceInfo, false, problem);
    std::shared_ptr<THIDDeviceHandle> writeHandle =
        readHandle ? m_Backend->Open(_HIDDeviceInfo, true, problem) : nullptr;
    SetLastOpenProblem(problem);
    if (!readHandle || !writeHandle) {
        return false;
    }
    {
        std::scoped_lock handleLock(m_HandleMutex);
        m_ReadHandle = std::move(readHandle);
        m_WriteHandle = std::move(writeHandle);
    }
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
    // Cleared first, so that a reader looping on another thread stops reading.
    m_IsOpened = false;
    std::shared_ptr<THIDDeviceHandle> readHandle;
    std::shared_ptr<THIDDeviceHandle> writeHandle;
    {
        std::scoped_lock lock(m_HandleMutex);
        // Moving leaves the members null, so a read or write that looks for its handle from now on
        // finds none and returns false.
        readHandle = std::move(m_ReadHandle);
        writeHandle = std::move(m_WriteHandle);
    }
    for (const auto& handle : {readHandle, writeHandle}) {
        if (handle) {
            handle->Interrupt();
        }
    }
    // Once both are held, no read or write uses a handle any more: these are the last references.
    std::scoped_lock lock(m_ReadMutex, m_WriteMutex);
    if (readHandle) {
        AppLog(ltInfo, "CloseHID (HIDControl)", "Close read handle..");
        readHandle.reset();
        AppLog(ltInfo, "CloseHID (HIDControl)", "Read handle closed.");
    }
    if (writeHandle) {
        AppLog(ltInfo, "CloseHID (HIDControl)", "Close write handle..");
        writeHandle.reset();
        AppLog(ltInfo, "CloseHID (HIDControl)", "Write handle closed.");
    }
}

void THIDControl::InterruptRead() {
    // The read mutex is deliberately not taken: a waiting read holds it, so locking it here would
    // block until that read had ended by itself.
    std::scoped_lock lock(m_HandleMutex);
    if (m_ReadHandle) {
        m_ReadHandle->Interrupt();
    }
}

// Takes the member by reference so that the copy is made under the lock. The copy keeps the handle
// alive for the caller even when a close empties the member meanwhile.
std::shared_ptr<THIDDeviceHandle>
THIDControl::CurrentHandle(const std::shared_ptr<THIDDeviceHandle>& _Handle) const {
    std::scoped_lock lock(m_HandleMutex);
    return _Handle;
}

bool THIDControl::ReadHID(THIDBuffer& _Buffer, std::uint32_t& _ErrorCode, int _TimeoutMs) {
    _ErrorCode = 0;
    if (!m_IsOpened) {
        return false;
    }
    std::scoped_lock lock(m_ReadMutex);
    const std::shared_ptr<THIDDeviceHandle> handle = CurrentHandle(m_ReadHandle);
    if (!handle) {
        return false;
    }
    std::uint32_t errorCode = 0;
    const int count = handle->Read(_Buffer.data(), _Buffer.size(), _TimeoutMs, errorCode);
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
        const std::shared_ptr<THIDDeviceHandle> handle = CurrentHandle(m_WriteHandle);
        if (!handle) {
            return false;
        }
        std::uint32_t errorCode = 0;
        const int count = handle->Write(report.data(), report.size(), errorCode);
        if (count < 0) {
            _ErrorCode = errorCode;
        }
        // A partial write, say 64 of the 65 bytes, gives false with error code 0.
        return count == static_cast<int>(report.size());
    } catch (const std::exception& error) {
        AppLog(ltError, "WriteHID (HIDControl)", error.what());
        return false;
    }
}
