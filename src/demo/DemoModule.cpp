/*
 * Sets up a simulated module with a few preset properties and installs a backend over its endpoint
 * for as long as the object lives.
 */
#include "demo/DemoModule.h"

#include "transport/HIDBackend.h"
#include "transport/SimulatedHIDBackend.h"

#include <memory>

// The device is built on the module and the endpoint on the device, so the members' declaration
// order matters.
TDemoModule::TDemoModule() : m_Module(Options()), m_Device(m_Module), m_Endpoint(m_Device) {
    m_Module.SetProperty("GATE:CMOD.MOD", "3");
    m_Module.SetProperty("GATE:CMOD.X", "2");
    m_Module.SetProperty("GATE:IN1.SMS", "Kapu nyitva");
    m_Module.SetProperty("GATE:IN2.POL", "NC");
    m_Module.SetProperty("CALL:FWNR1.PN", "+36301234567");
    m_Module.SetProperty("GPRS:APN1.APN", "internet");
    SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(m_Endpoint));
}

TDemoModule::~TDemoModule() {
    SetHIDBackend(nullptr);
    m_Device.Close();
}

TModuleSimOptions TDemoModule::Options() {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 120;
    options.SeedEvents = 300;
    options.SeedEventDays = 30;
    return options;
}
