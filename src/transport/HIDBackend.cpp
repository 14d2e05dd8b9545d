/*
 * Chooses the source of HID devices and keeps that choice in one shared pointer under a mutex. It
 * also maps failed writes to the error codes the connector acts on, and supplies the module's
 * identity.
 */
#include "transport/HIDBackend.h"

#include "common/Logger.h"
#include "transport/HIDControl.h"
#include "transport/HidapiBackend.h"
#include "transport/ReportSocketBackend.h"

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

std::mutex g_HIDBackendMutex; // guards g_HIDBackend
std::shared_ptr<THIDBackend> g_HIDBackend;

std::shared_ptr<THIDBackend> ChooseHIDBackend() {
    const char* socketPath = std::getenv("REMOTER_HID_SOCKET");
    // A variable that is set but empty counts as not set.
    if (socketPath && *socketPath) {
        AppLog(ltInfo, "CurrentHIDBackend (HIDBackend)",
               std::string("USB device on report socket ") + socketPath);
        return std::make_shared<TReportSocketBackend>(socketPath);
    }
    return std::make_shared<THidapiBackend>();
}

} // namespace

std::uint32_t HIDWriteErrorCode(int _Errno) {
    // 0 means the write failed without a system code, which is taken as a device that has gone.
    const bool gone = _Errno == 0 || _Errno == ENODEV || _Errno == EIO || _Errno == ENXIO || _Errno == EPIPE;
    return gone ? THIDControl::ErrorDeviceNotConnected : static_cast<std::uint32_t>(_Errno);
}

THIDDeviceInfo ModuleDeviceInfo(std::string _SymLink, std::string _ProductString) {
    THIDDeviceInfo device;
    device.SymLink = std::move(_SymLink);
    // 65 bytes: the report id and 64 more.
    device.BufferSize = sizeof(THIDBuffer);
    device.VID = 0x04D8;
    device.PID = 0x0054;
    device.ProductString = std::move(_ProductString);
    return device;
}

std::shared_ptr<THIDBackend> CurrentHIDBackend() {
    std::scoped_lock lock(g_HIDBackendMutex);
    if (!g_HIDBackend) {
        g_HIDBackend = ChooseHIDBackend();
    }
    // The returned pointer keeps the backend alive for its holder after SetHIDBackend has replaced
    // it.
    return g_HIDBackend;
}

void SetHIDBackend(std::shared_ptr<THIDBackend> _Backend) {
    std::scoped_lock lock(g_HIDBackendMutex);
    g_HIDBackend = std::move(_Backend);
}
