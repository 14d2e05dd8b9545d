#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimulatedHidDevice.h"

#include <cstddef>
#include <filesystem>

// A simulated module plugged in on a report socket, as remoter-sim serves it, for programs the benchmark
// starts.
class TServedModule {
public:
    TServedModule(const TModuleSimOptions& _Module, const TLinkSimOptions& _Link,
                  std::filesystem::path _Socket);
    ~TServedModule();
    TServedModule(const TServedModule&) = delete;
    TServedModule& operator=(const TServedModule&) = delete;

    TModuleSimulator& Module() { return m_Module; }
    TSimulatedHIDDevice& Device() { return m_Device; }
    const std::filesystem::path& Socket() const { return m_Server.Path(); }
    // Reports either way so far, over all sessions.
    std::uint64_t Reports() const;

private:
    TModuleSimulator m_Module;
    TSimulatedHIDDevice m_Device;
    TReportSocketServer m_Server;
};
