#pragma once

#include "sim/ModuleSimulator.h"
#include "sim/ReportSocketServer.h"
#include "sim/SimulatedHidDevice.h"
#include "support/TempFolder.h"

#include <QStringList>
#include <memory>
#include <string>

// The built remoter-cli, run as a user would run it, against a simulated module of its own served on a
// report socket, with a data folder of its own.
class TCliAgainstModule {
public:
    struct TResult {
        int ExitCode = -1;
        std::string Out;
        std::string Err;
    };

    explicit TCliAgainstModule(TModuleSimOptions _Options);
    ~TCliAgainstModule();

    TModuleSimulator& Module() { return *m_Module; }
    // remoter-cli --usb-socket PATH ARGUMENTS...
    TResult Run(const QStringList& _Arguments);

private:
    TTempFolder m_Folder;
    std::unique_ptr<TModuleSimulator> m_Module;
    std::unique_ptr<TSimulatedHIDDevice> m_Device;
    std::unique_ptr<TReportSocketServer> m_Server;
};
