#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"

// The built-in simulated module of --demo, plugged into the USB path while it lives: a served type
// (BRM1L*#5) with 120 named users, 300 events over the last 30 days and some settings changed.
class TDemoModule {
public:
    TDemoModule();
    ~TDemoModule();
    TDemoModule(const TDemoModule&) = delete;
    TDemoModule& operator=(const TDemoModule&) = delete;

    TModuleSimulator& Module() { return m_Module; }
    TSimulatedHIDDevice& Device() { return m_Device; }

private:
    static TModuleSimOptions Options();

    TModuleSimulator m_Module;
    TSimulatedHIDDevice m_Device;
    TSimulatedHIDEndpoint m_Endpoint;
};
