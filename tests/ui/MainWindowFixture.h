#pragma once

#include "app/StartupSequence.h"
#include "sim/ModuleSimulator.h"
#include "sim/RelayServerSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "ui/QtDispatcher.h"
#include "ui/WindowSet.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <string>

// The program as it starts, with its windows, against an in-process simulated module on the USB path
// and, when asked for, a relay-server simulator that serves the same module. The configuration file is
// the test's own; the scenes of the connection dialog are recorded as "Scene: text", and the ones that
// played to their end by name. The main window's status timer, the connection dialog's scenes and the
// progress dialog's stay after an operation run FastSpeed times as fast as a user sees them, unless a
// test sets m_Speed to 1 before StartProgram because their pace is what it tests.
class TFormProgress;

class TMainWindowFixture : public ::testing::Test {
protected:
    ~TMainWindowFixture() override;

    // The per-user configuration file's text; none is there before this is called.
    static void WriteConfiguration(const std::string& _Text);
    static std::string ConfigurationText();
    void StartModule(TModuleSimOptions _Module = DemoLike(), TLinkSimOptions _Link = {});
    void StartRelay();
    // The start-up sequence and the windows; _BrandingFile: empty for none.
    void StartProgram(const QString& _BrandingFile = "/nonexistent/BrenloBaseRemoter.dat");
    void StopProgram();
    // Starts the program with the automatic USB connection on a module whose settings download outlasts the
    // connection scene; returns the progress dialog once it shows that download.
    TFormProgress& StartProgramInASlowSettingsDownload();
    static TModuleSimOptions DemoLike();

    TFormMain& Main() { return m_Windows->FormMain(); }
    TBusinessManager& Business() { return m_Sequence->BusinessManager(); }
    TConnectionManager& Connection() { return m_Sequence->ConnectionManager(); }
    int SettingsDownloads() const { return m_SettingsDownloads; }
    bool SceneSeen(const QString& _Scene) const { return m_Scenes.contains(_Scene); }
    // Whether the connection dialog is down and no scene plays on it.
    bool SceneOver();
    // Runs the event loop until the main window's status timer has taken in the managers' state _Count
    // more times: what it would do on the state the test has set up is done by then.
    [[nodiscard]] bool StatusTaken(int _Count = 2);

    static constexpr int FastSpeed = 10;

    TQtDispatcher m_Dispatcher;
    std::unique_ptr<TModuleSimulator> m_Module;
    std::unique_ptr<TSimulatedHIDDevice> m_Device;
    std::unique_ptr<TSimulatedHIDEndpoint> m_Endpoint;
    std::unique_ptr<TRelayServerSimulator> m_Relay;
    std::unique_ptr<TStartupSequence> m_Sequence;
    std::unique_ptr<TWindowSet> m_Windows;
    QStringList m_Scenes;
    QStringList m_ScenesEnded;
    int m_Speed = FastSpeed;
    int m_StatusTakes = 0;
    int m_SettingsDownloads = 0;
};
