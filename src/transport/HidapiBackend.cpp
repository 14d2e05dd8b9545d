#include "transport/HidapiBackend.h"

#include "common/CommonMethods.h"
#include "common/Logger.h"
#include "common/Utf8.h"
#include "transport/HIDControl.h"
#include "transport/HidrawHandle.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <hidapi/hidapi.h>
#include <unistd.h>

namespace {

// hidapi's texts are wide strings: UTF-32, or UTF-16 where wchar_t has 16 bits.
std::string ToUTF8(const wchar_t* _Text) {
    std::string result;
    // A null text gives an empty result. Looking one character ahead stays inside the text, since
    // the current one is not the terminator.
    for (; _Text && *_Text; ++_Text) {
        char32_t code = static_cast<char32_t>(*_Text);
        const char32_t next = static_cast<char32_t>(_Text[1]);
        if (code >= 0xD800 && code < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
            // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step skips the second half.
            code = 0x10000 + ((code - 0xD800) << 10) + (next - 0xDC00);
            ++_Text;
        } else if ((code >= 0xD800 && code < 0xE000) || code > 0x10FFFF) {
            // A lone surrogate or a value beyond Unicode's range becomes the replacement
            // character, so the rest of the text survives.
            code = 0xFFFD;
        }
        AppendUtf8(result, code);
    }
    return result;
}

// The static local runs hid_init once, even with several threads calling. Its result is kept, so a
// failed start is not tried again.
bool InitialiseHidapi() {
    static const bool initialised = hid_init() == 0;
    return initialised;
}

THIDDeviceInfo DeviceInfoOf(const hid_device_info& _Device) {
    THIDDeviceInfo device;
    device.SymLink = _Device.path ? _Device.path : "";
    device.BufferSize = sizeof(THIDBuffer);
    device.VID = _Device.vendor_id;
    device.PID = _Device.product_id;
    device.VersionNumber = _Device.release_number;
    device.ManufacturerString = ToUTF8(_Device.manufacturer_string);
    device.ProductString = ToUTF8(_Device.product_string);
    device.SerialNumberString = ToUTF8(_Device.serial_number);
    return device;
}

// hidapi's read cannot be woken: a read without a time limit waits in slices of this length and looks
// for an interrupt between them.
constexpr int ReadSliceMs = 100;

class THidapiHandle final : public THIDDeviceHandle {
public:
    explicit THidapiHandle(hid_device* _Device) : m_Device(_Device) {}
    ~THidapiHandle() override { hid_close(m_Device); }
    THidapiHandle(const THidapiHandle&) = delete;
    THidapiHandle& operator=(const THidapiHandle&) = delete;

    int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) override {
        if (_Size == 0) {
            return 0;
        }
        // A negative timeout means no limit; it is raised to 0 here because the deadline then goes
        // unused.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(_TimeoutMs, 0));
        while (!m_Interrupted) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A limit of 250 ms is waited out as slices of about 100, 100 and 50 ms. With a limit
            // of 0 the slice is 0, so the device is asked once without waiting.
            const int slice = _TimeoutMs < 0 ? ReadSliceMs
                                             : static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
                                                   left.count(), 0, ReadSliceMs));
            // hidapi hands over an unnumbered report without its id byte; put the id 0 back in front.
            _Buffer[0] = 0;
            errno = 0;
            const int count = hid_read_timeout(m_Device, _Buffer + 1, _Size - 1, slice);
            if (count > 0) {
                // Counts the id byte too: 64 bytes from hidapi are returned as 65, the full size
                // ReadHID asks for.
                return count + 1;
            }
            if (count < 0 && errno != EINTR) {
                // A read fails only when the device has gone.
                _ErrorCode = THIDControl::ErrorDeviceNotConnected;
                return -1;
            }
            if (_TimeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
                break;
            }
        }
        return 0;
    }

    int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) override {
        errno = 0;
        const int count = hid_write(m_Device, _Buffer, _Size);
        if (count < 0) {
            _ErrorCode = HIDWriteErrorCode(errno);
        }
        return count;
    }

    // Nothing clears the flag, so an interrupted handle returns 0 from every later read and has to
    // be replaced by a new opening.
    void Interrupt() override { m_Interrupted = true; }

private:
    hid_device* const m_Device;
    std::atomic<bool> m_Interrupted{false};
};

} // namespace

THidapiBackend::THidapiBackend() {
    if (!InitialiseHidapi()) {
        AppLog(ltError, "Create (HidapiBackend)", "hidapi could not start: " + ToUTF8(hid_error(nullptr)));
    }
}

THIDDeviceList THidapiBackend::Scan(std::uint16_t _VID, std::uint16_t _PID) {
    THIDDeviceList devices;
    if (!InitialiseHidapi()) {
        return devices;
    }
    std::scoped_lock lock(m_Mutex);
    hid_device_info* const first = hid_enumerate(_VID, _PID);
    for (const hid_device_info* device = first; device; device = device->next) {
        THIDDeviceInfo info = DeviceInfoOf(*device);
        if (MatchesHIDIds(info, _VID, _PID)) {
            devices.push_back(std::move(info));
        }
    }
    // The records own copies of the path and the texts, so hidapi's list can be released before
    // they are returned.
    hid_free_enumeration(first);
    return devices;
}

// The unnamed flag is ignored: a handle is opened the same way for reading and for writing.
std::unique_ptr<THIDDeviceHandle> THidapiBackend::Open(const THIDDeviceInfo& _Device, bool,
                                                       std::string& _Problem) {
    std::scoped_lock lock(m_Mutex);
    const char* const path = _Device.SymLink.c_str();
    // hidapi says no more than "failed to open": tell a missing access right apart.
    if (::access(path, R_OK | W_OK) != 0 && errno == EACCES) {
        _Problem = PermissionProblem(_Device.SymLink);
        return nullptr;
    }
#ifdef __linux__
    // hidapi's hidraw backend lists device nodes; opened directly, a read can be woken.
    if (_Device.SymLink.starts_with("/dev/")) {
        return THidrawHandle::Open(_Device.SymLink, _Problem);
    }
#endif
    hid_device* const device = InitialiseHidapi() ? hid_open_path(path) : nullptr;
    if (!device) {
        _Problem = "Cannot open " + _Device.SymLink + ": " + ToUTF8(hid_error(nullptr));
        return nullptr;
    }
    return std::make_unique<THidapiHandle>(device);
}

std::string THidapiBackend::UdevRuleHint() {
    return std::string(GetInstallationPrefix().empty() ? "install" : "check") + " the udev rule " +
           UdevRuleReference() + ", then plug the module in again";
}

std::string THidapiBackend::UdevRuleReference() {
    return GetUdevRuleName() + " (see " + GetReadmeName() + ")";
}

std::string THidapiBackend::PermissionProblem(const std::string& _Path) {
    const std::string problem = "No permission to open " + _Path + ": " + UdevRuleHint();
    if (m_ReportedPaths.insert(_Path).second) {
        AppLog(ltError, "Open (HidapiBackend)", problem);
    }
    return problem;
}
