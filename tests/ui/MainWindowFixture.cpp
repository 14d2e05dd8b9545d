/*
 * Brings the whole program up in-process for a test and takes it down again. StartModule builds
 * the simulated module, its device, an endpoint and the backend the program finds it through;
 * StartProgram then builds the start-up sequence and the windows on it. Signals from the windows
 * fill the scene lists and counters, and the tests wait on those while the Qt event loop runs. The
 * configuration file has to be written before StartProgram if the start is to see it.
 */
#include "ui/MainWindowFixture.h"

#include "common/CommonMethods.h"
#include "transport/HIDBackend.h"
#include "transport/SimulatedHIDBackend.h"
#include "ui/FormCon.h"
#include "ui/FormMain.h"
#include "ui/FormProgress.h"
#include "ui/MessageDialog.h"

#include <QTest>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ConfigurationFileName() {
    return GetAppdataPath() + "remoter.ini";
}

} // namespace

// Takes things down from the users to the used: the program first, then the relay, then the
// device. The relay and the device were both built on *m_Module, so they are stopped while it
// still exists.
TMainWindowFixture::~TMainWindowFixture() {
    StopProgram();
    if (m_Relay) {
        m_Relay->Stop();
    }
    SetHIDBackend(nullptr);
    if (m_Device) {
        m_Device->Close();
    }
    std::remove(ConfigurationFileName().c_str());
    ClearNextMessageAnswer();
}

void TMainWindowFixture::WriteConfiguration(const std::string& _Text) {
    std::ofstream(ConfigurationFileName(), std::ios::binary | std::ios::trunc) << _Text;
}

// A missing file gives an empty string, not a failure.
std::string TMainWindowFixture::ConfigurationText() {
    std::ifstream file(ConfigurationFileName(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TModuleSimOptions TMainWindowFixture::DemoLike() {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 5;
    return options;
}

void TMainWindowFixture::StartModule(TModuleSimOptions _Module, TLinkSimOptions _Link) {
    m_Module = std::make_unique<TModuleSimulator>(std::move(_Module));
    m_Module->SetProperty("GATE:CMOD.MOD", "3");
    // Each object is built on a reference to the one before it, so this order is fixed.
    m_Device = std::make_unique<TSimulatedHIDDevice>(*m_Module, _Link);
    m_Endpoint = std::make_unique<TSimulatedHIDEndpoint>(*m_Device);
    SetHIDBackend(std::make_shared<TSimulatedHIDBackend>(*m_Endpoint));
}

void TMainWindowFixture::StartRelay() {
    m_Relay = std::make_unique<TRelayServerSimulator>(0);
    m_Relay->AddModule("89360000000000000001", *m_Module);
}

TFormProgress& TMainWindowFixture::StartProgramInASlowSettingsDownload() {
    WriteConfiguration("[USB]\nAuto=True\n");
    TLinkSimOptions link;
    link.Latency = std::chrono::milliseconds(50); // the download outlasts the connection scene
    StartModule(DemoLike(), link);
    StartProgram();
    TFormProgress& progress = m_Windows->FormProgress();
    // A function that returns a reference cannot use ASSERT_TRUE, so a time-out is only recorded
    // here and callers check HasFailure().
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return progress.isVisible() && Main().CurrentOperation() == otReadProperties; }, 20000));
    return progress;
}

void TMainWindowFixture::StartProgram(const QString& _BrandingFile) {
    m_Sequence = std::make_unique<TStartupSequence>("remoter", m_Dispatcher);
    m_Sequence->Start();
    m_Windows = std::make_unique<TWindowSet>(*m_Sequence, _BrandingFile);
    // Connected before the main window is shown. The lists and counters are not cleared here, so
    // after a restart within one test they go on from their old values.
    QObject::connect(&m_Windows->FormCon(), &TFormCon::SceneStarted,
                     [this](const QString& _Scene, const QString& _Text) {
                         m_Scenes << (_Text.isEmpty() ? _Scene : _Scene + ": " + _Text);
                     });
    QObject::connect(&m_Windows->FormCon(), &TFormCon::SceneEnded,
                     [this](const QString& _Scene) { m_ScenesEnded << _Scene; });
    QObject::connect(&Main(), &TFormMain::SettingsDownloaded, [this] { ++m_SettingsDownloads; });
    QObject::connect(&Main(), &TFormMain::StatusTaken, [this] { ++m_StatusTakes; });
    Main().SetSpeed(m_Speed);
    Main().show();
}

bool TMainWindowFixture::SceneOver() {
    return !m_Windows->FormCon().isVisible() && !m_Windows->FormCon().IsPlaying();
}

bool TMainWindowFixture::StatusTaken(int _Count) {
    // Counted from now: with 7 ticks taken and _Count 2, the wait ends at 9.
    const int until = m_StatusTakes + _Count;
    // Far longer than _Count ticks take: a time-out for a stopped timer, not a measure.
    return QTest::qWaitFor([this, until] { return m_StatusTakes >= until; }, 20000);
}

void TMainWindowFixture::StopProgram() {
    // The windows were built on *m_Sequence, so they go first. The null checks let the destructor
    // call this again after a test has.
    if (m_Windows) {
        Main().close();
        m_Windows.reset();
    }
    if (m_Sequence) {
        m_Sequence->Shutdown();
        m_Sequence.reset();
    }
}
