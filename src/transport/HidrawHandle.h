#pragma once

#include "transport/HIDBackend.h"
#include "transport/WakeDescriptor.h"

#include <memory>
#include <string>

// A Linux hidraw node (/dev/hidrawN, as hidapi enumerates them) opened directly, so that a read waits in
// poll() beside a wake descriptor and an interrupt ends it at once. The node hands over an unnumbered
// report without its id byte; the handle puts the id 0 back in front.
class THidrawHandle final : public THIDDeviceHandle {
public:
    // nullptr when the node cannot be opened, with the reason in _Problem.
    static std::unique_ptr<THidrawHandle> Open(const std::string& _Path, std::string& _Problem);
    ~THidrawHandle() override;
    THidrawHandle(const THidrawHandle&) = delete;
    THidrawHandle& operator=(const THidrawHandle&) = delete;

    int Read(std::uint8_t* _Buffer, std::size_t _Size, int _TimeoutMs, std::uint32_t& _ErrorCode) override;
    int Write(const std::uint8_t* _Buffer, std::size_t _Size, std::uint32_t& _ErrorCode) override;
    void Interrupt() override { m_Wake.Wake(); }

private:
    explicit THidrawHandle(int _Descriptor) : m_Descriptor(_Descriptor) {}

    const int m_Descriptor;
    TWakeDescriptor m_Wake;
};
