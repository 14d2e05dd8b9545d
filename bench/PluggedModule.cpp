/*
 * Installs a simulated module as the HID backend for the lifetime of one object.
 */
#include "PluggedModule.h"

#include "transport/HIDBackend.h"
#include "transport/SimulatedHIDBackend.h"

#include <memory>

TPluggedModule::TPluggedModule(TModuleSimOptions _Options) : Module(std::move(_Options)) {
    SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(Endpoint));
}

TPluggedModule::~TPluggedModule() {
    // The backend was built on Endpoint, so it is uninstalled before the device closes and the
    // members go.
    SetHIDBackend(nullptr);
    Device.Close();
}

TModuleSimOptions TPluggedModule::FullLists() {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 999;
    options.SeedEvents = 10000;
    options.SeedEventDays = 7;
    return options;
}
