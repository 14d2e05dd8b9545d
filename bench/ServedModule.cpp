/*
 * Chains module, device and socket server, each built on the one before, so the order of the
 * fields matters.
 */
#include "ServedModule.h"

TServedModule::TServedModule(const TModuleSimOptions& _Module, const TLinkSimOptions& _Link,
                             std::filesystem::path _Socket)
    : m_Module(_Module), m_Device(m_Module, _Link), m_Server(m_Device, std::move(_Socket)) {}

TServedModule::~TServedModule() {
    // The server uses the device, so it stops before the device closes.
    m_Server.Stop();
    m_Device.Close();
}

std::uint64_t TServedModule::Reports() const {
    return m_Device.InboundCounters().Reports + m_Device.OutboundReports();
}
