// From the program's start to its settings on the screen, in the real windows against an in-process
// simulated module at zero latency on the USB path: the time from main() to the settings page showing
// the downloaded settings (target under 0.5 s), measured once, as the user sees it on a fresh start. Then
// the module is unplugged and plugged in again a few times, and the time from each plug to the settings
// shown again is the same figure without the program's own start-up (median of the runs).
#include "BenchFigure.h"
#include "BenchWorkFolder.h"
#include "PluggedModule.h"
#include "app/StartupSequence.h"
#include "business/BusinessManager.h"
#include "sim/ModuleSimulator.h"
#include "sim/SimulatedHIDEndpoint.h"
#include "sim/SimulatedHidDevice.h"
#include "transport/HIDBackend.h"
#include "transport/SimulatedHIDBackend.h"
#include "ui/ConnectionIcon.h"
#include "ui/FormCon.h"
#include "ui/FormMain.h"
#include "ui/QtDispatcher.h"
#include "ui/SettingsPage.h"
#include "ui/WindowSet.h"
#include "window/WindowLists.h"

#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int Replugs = 5;
constexpr int WaitMs = 30000;
constexpr double TargetSeconds = 0.5;

bool WaitUntil(const std::function<bool()>& _Done) {
    return WaitForWindows(_Done, WaitMs, 5);
}

TModuleSimOptions ModuleOptions() {
    TModuleSimOptions options;
    options.HardwareDescription = "BRM1L*#5";
    options.SeedUsers = 120;
    return options;
}

// Counts the settings downloads that reached the settings page.
class TSettingsWatch {
public:
    explicit TSettingsWatch(TFormMain& _Main) : m_Main(_Main) {
        // Connected after the page's own handler: the page holds the settings when this runs.
        QObject::connect(&_Main, &TFormMain::SettingsDownloaded, [this] { ++m_Downloads; });
    }
    // The settings of download _Count are on the page and the page is the one shown.
    bool Shown(int _Count) const {
        return m_Downloads >= _Count && m_Main.isVisible() &&
               m_Main.ActivePage() == static_cast<QWidget*>(m_Main.PanModulSettings) &&
               m_Main.PanModulSettings->isVisible();
    }

private:
    TFormMain& m_Main;
    int m_Downloads = 0;
};

// The offscreen platform's notes on what it cannot do (raise a window) say nothing about the start.
void QuietPlatformNotes(QtMsgType _Type, const QMessageLogContext&, const QString& _Message) {
    if (!_Message.contains("This plugin does not support")) {
        std::fprintf(stderr, "%s\n", qPrintable(_Message));
    }
    if (_Type == QtFatalMsg) {
        std::abort();
    }
}

double SecondsSince(std::chrono::steady_clock::time_point _Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _Start).count();
}

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietPlatformNotes);
    const TBenchWorkFolder folder("remoter-bench-start");
    QApplication application(argc, argv);
    TQtDispatcher mainThread;
    TPluggedModule module(ModuleOptions());
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] {
        TWindowSet windows(sequence);
        TFormMain& main = windows.FormMain();
        const TSettingsWatch settings(main);
        main.show();
        if (!WaitUntil([&] { return settings.Shown(1); })) {
            std::fprintf(stderr, "the settings were not shown\n");
            return 1;
        }
        TBenchFigure fromStart("start to settings shown", "s", TargetSeconds, TBenchFigure::ftUnder);
        fromStart.Add(SecondsSince(start));
        const bool sceneUp = windows.FormCon().isVisible();
        fromStart.Print();
        std::printf("the connection scene was %s when the settings were shown\n",
                    sceneUp ? "still playing" : "over");

        TBenchFigure fromPlug("plugged in to settings shown", "s", TargetSeconds, TBenchFigure::ftUnder);
        for (int run = 0; run < Replugs; ++run) {
            module.Device.Unplug();
            if (!WaitUntil([&] {
                    return main.imConState->IconIndex() == 0 && !windows.FormCon().isVisible() &&
                           sequence.BusinessManager().OperationStatus() != osInProgress;
                })) {
                std::fprintf(stderr, "the unplug was not seen\n");
                return 1;
            }
            const auto plugged = std::chrono::steady_clock::now();
            module.Device.Replug();
            if (!WaitUntil([&] { return settings.Shown(run + 2); })) {
                std::fprintf(stderr, "the settings were not shown again\n");
                return 1;
            }
            fromPlug.Add(SecondsSince(plugged));
        }
        fromPlug.Print();
        main.close();
        return 0;
    });
}
