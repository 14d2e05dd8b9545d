#include "transport/HidrawHandle.h"

#include "transport/HIDControl.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using TSteadyClock = std::chrono::steady_clock;

// Rounds up, so 0.3 ms left still waits 1 ms, and stops at 0, because poll takes a negative time
// as no limit.
int MillisecondsLeft(TSteadyClock::time_point _Deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(_Deadline - TSteadyClock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

int DeviceGone(std::uint32_t& _ErrorCode) {
    _ErrorCode = THIDControl::ErrorDeviceNotConnected;
    return -1;
}

} // namespace

std::unique_ptr<THidrawHandle> THidrawHandle::Open(const std::string& _Path, std::string& _Problem) {
    const int descriptor = ::open(_Path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        _Problem = errno == EBUSY ? "The module is in use by another program (" + _Path + " is busy)"
                                  : "Cannot open " + _Path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The node lets any number of programs in, each reading the module's answers to the others: a lock
    // keeps a second one of these out while the first holds the module.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        _Problem = errno == EWOULDBLOCK ? "The module is in use by another program (" + _Path + " is busy)"
                                        : "Cannot lock " + _Path + ": " + std::strerror(errno);
        ::close(descriptor);
        return nullptr;
    }
    try {
        return std::unique_ptr<THidrawHandle>(new THidrawHandle(descriptor));
    } catch (const std::exception& error) {
        ::close(descriptor);
        _Problem = "Cannot open " + _Path + ": " + error.what();
        return nullptr;
    }
}

THidrawHandle::~THidrawHandle() {
    ::close(m_Descriptor);
}

// A read fails only when the device has gone (ENODEV, EIO, or a hang-up on the node).
int THidrawHandle::Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) {
    if (_Size == 0) {
        return 0;
    }
    const auto deadline = TSteadyClock::now() + std::chrono::milliseconds(std::max(_TimeoutMs, 0));
    for (;;) {
        pollfd requests[2] = {{m_Descriptor, POLLIN, 0}, {m_Wake.Descriptor(), POLLIN, 0}};
        const int ready = ::poll(requests, 2, _TimeoutMs < 0 ? -1 : MillisecondsLeft(deadline));
        if (ready < 0 && errno != EINTR) {
            return DeviceGone(_ErrorCode);
        }
        // The wake is tested before the device, so an interrupt wins over a report that is already
        // waiting. After EINTR both revents are still 0, and the loop polls again with the time
        // left.
        if (requests[1].revents != 0 || ready == 0) {
            return 0;
        }
        if ((requests[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return DeviceGone(_ErrorCode);
        }
        if ((requests[0].revents & POLLIN) == 0) {
            continue;
        }
        _Buffer[0] = 0;
        const ssize_t count = ::read(m_Descriptor, _Buffer + 1, _Size - 1);
        if (count >= 0) {
            return static_cast<int>(count) + 1;
        }
        // These codes mean that no report was taken, so the loop goes back to waiting.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            return DeviceGone(_ErrorCode);
        }
    }
}

int THidrawHandle::Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) {
    for (;;) {
        const ssize_t count = ::write(m_Descriptor, _Buffer, _Size);
        if (count >= 0) {
            return static_cast<int>(count);
        }
        // Only a write broken off by a signal is repeated; a short count goes to the caller as it
        // is.
        if (errno != EINTR) {
            _ErrorCode = HIDWriteErrorCode(errno);
            return -1;
        }
    }
}
