#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"

// A simulated module on the USB path while it lives, as the demo plugs one in.
struct TPluggedModule {
    explicit TPluggedModule(TModuleSimOptions _Options);
    ~TPluggedModule();
    TPluggedModule(const TPluggedModule&) = delete;
    TPluggedModule& operator=(const TPluggedModule&) = delete;

    // A 1000-user module with 999 users and 10000 events over a week: both lists full.
    static TModuleSimOptions FullLists();

    TModuleSimulator Module;
    TSimulatedHIDDevice Device{Module};
    TSimulatedHIDEndpoint Endpoint{Device};
};
