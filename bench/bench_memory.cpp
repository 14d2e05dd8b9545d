// The windows' resident memory over idle time and page switches, with both full lists loaded: against an
// in-process simulated module with 999 users besides the program's row and 10000 events, both lists are
// downloaded through the pages' buttons and every page is shown once; from then on the program idles,
// connected, while the page buttons are clicked in turn every 100 ms. 600 switches over 60 s are the
// switches of 10 minutes at one a second, on a tenth of their idle time; the benchmark prints the growth
// of the resident size over the whole run and that of its second half times 20, the 10 minutes' rate
// (target: flat, at most 1 MB).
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
#include "ui/EventListModel.h"
#include "ui/EventLogPage.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/QtDispatcher.h"
#include "ui/UserListModel.h"
#include "ui/UserPage.h"
#include "ui/WindowSet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int WaitMs = 120000;
constexpr int RunMs = 60000;
constexpr int SwitchMs = 100;
constexpr double TargetMegabytes = 1.0;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

bool WaitUntil(const std::function<bool()>& _Done) {
    QElapsedTimer timer;
    timer.start();
    while (!_Done()) {
        if (timer.elapsed() > WaitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class TMemoryBench {
public:
    TMemoryBench(TWindowSet& _Windows, TBusinessManager& _Business)
        : m_Windows(_Windows), m_Business(_Business) {}

    int Run() {
        if (!WaitUntil([this] { return Idle() && m_Business.CanWriteProperties(); })) {
            std::fprintf(stderr, "the module did not connect\n");
            return 1;
        }
        if (!DownloadUsers() || !DownloadEvents()) {
            return 1;
        }
        TFormMain& main = m_Windows.FormMain();
        QPushButton* const pages[] = {main.sbtPhone, main.sbtLog, main.sbtModulSettings,
                                      main.sbtModemSettings};
        for (QPushButton* page : pages) {
            page->click();
            QCoreApplication::processEvents();
        }
        const double start = ResidentMegabytes();
        double half = start;
        QElapsedTimer timer;
        timer.start();
        int switches = 0;
        while (timer.elapsed() < RunMs) {
            if (timer.elapsed() >= qint64(switches) * SwitchMs) {
                pages[switches++ % 4]->click();
            }
            if (switches == RunMs / SwitchMs / 2 && half == start) {
                half = ResidentMegabytes();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const double end = ResidentMegabytes();
        std::printf("resident memory with both lists: %.1f MB after loading, %.1f MB after %d page switches "
                    "in %d s\n",
                    start, end, switches, RunMs / 1000);
        TBenchFigure growth("resident growth over the run", "MB", TargetMegabytes);
        growth.Add(end - start);
        growth.Print();
        TBenchFigure rate("resident growth per 10 min (second half x 20)", "MB", TargetMegabytes);
        rate.Add((end - half) * 20);
        rate.Print();
        main.close();
        return 0;
    }

private:
    bool Idle() const {
        return m_Business.OperationStatus() != osInProgress &&
               m_Windows.FormMain().CurrentOperation() == otNone &&
               m_Windows.FormMain().sbtPhone->isEnabled();
    }

    bool DownloadUsers() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtPhone->click();
        main.PanPhone->sbtTelDownload->click();
        const bool done = WaitUntil([&] { return Idle() && !main.PanPhone->Rows().Row(998).User.empty(); });
        if (!done) {
            std::fprintf(stderr, "the user list did not download\n");
        }
        return done;
    }

    bool DownloadEvents() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtLog->click();
        main.PanLOG->sbtLogDownload->click();
        TFormLOGDownload& dialog = m_Windows.FormLOGDownload();
        dialog.rbLastDays->click();
        dialog.edDays->setText("30");
        dialog.sbtDownload->click();
        const bool done = WaitUntil([&] { return Idle() && main.PanLOG->Events().rowCount() >= 10000; });
        if (!done) {
            std::fprintf(stderr, "the event log did not download\n");
        }
        return done;
    }

    TWindowSet& m_Windows;
    TBusinessManager& m_Business;
};

// The offscreen platform's notes on what it cannot do (raise a window) say nothing about the memory.
void QuietPlatformNotes(QtMsgType _Type, const QMessageLogContext&, const QString& _Message) {
    if (!_Message.contains("This plugin does not support")) {
        std::fprintf(stderr, "%s\n", qPrintable(_Message));
    }
    if (_Type == QtFatalMsg) {
        std::abort();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietPlatformNotes);
    const TBenchWorkFolder folder("remoter-bench-memory");
    QApplication application(argc, argv);
    TQtDispatcher mainThread;
    const TPluggedModule module(TPluggedModule::FullLists());
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] {
        TWindowSet windows(sequence);
        windows.FormMain().show();
        TMemoryBench bench(windows, sequence.BusinessManager());
        return bench.Run();
    });
}
