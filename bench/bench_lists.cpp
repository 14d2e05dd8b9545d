// The user list and the event log in the real windows, against an in-process simulated module that
// holds 999 users besides the program's row and 10000 events: both are downloaded through the pages'
// buttons, then the benchmark measures rebuilding the user list from the download (target under
// 50 ms), each keystroke of a filter typed into either page's filter box, the view's repaint included
// (target under 5 ms, the worst keystroke counts), and the memory that the two full lists add to the
// process.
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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int Runs = 5;
constexpr int WaitMs = 120000;

// What a user types into a filter box, one text per keystroke, and takes back again.
const char* const Typed[] = {"k",  "ki",  "kis",  "kiss",  "kis", "ki",       "k",         "",           "+",
                             "+3", "+36", "+363", "+3630", "",    "\xC3\xA9", "\xC3\xA9v", "\xC3\xA9va", ""};

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

double MillisecondsOf(const std::function<void()>& _Step) {
    QElapsedTimer timer;
    timer.start();
    _Step();
    QCoreApplication::processEvents(); // the views' layout and repaint
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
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

class TListsBench {
public:
    TListsBench(TWindowSet& _Windows, TBusinessManager& _Business)
        : m_Windows(_Windows), m_Business(_Business) {}

    int Run() {
        if (!WaitUntil([this] { return Idle() && m_Business.CanWriteProperties(); })) {
            std::fprintf(stderr, "the module did not connect\n");
            return 1;
        }
        const double before = ResidentMegabytes();
        if (!DownloadUsers() || !DownloadEvents()) {
            return 1;
        }
        const double after = ResidentMegabytes();
        MeasureBuild();
        MeasureUserFilter();
        MeasureEventFilter();
        TBenchFigure memory("memory the two full lists add", "MB", 30.0);
        memory.Add(after - before);
        std::printf("resident memory of the program with both lists: %.1f MB\n", ResidentMegabytes());
        memory.Print();
        m_Windows.FormMain().close();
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
        const bool done =
            WaitUntil([&] { return Idle() && !main.PanPhone->Rows().Row(998).User.Name.empty(); });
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

    void MeasureBuild() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtPhone->click();
        QCoreApplication::processEvents();
        TBenchFigure build("user list built from a 1000-user download", "ms", 50.0, TBenchFigure::ftUnder);
        for (int run = 0; run < Runs; ++run) {
            build.Add(MillisecondsOf([&] { main.PanPhone->TelDownloaded(); }));
        }
        build.Print();
    }

    void MeasureFilter(const char* _Name, QLineEdit& _Box) {
        TBenchFigure keystroke(_Name, "ms", 5.0, TBenchFigure::ftUnder, TBenchFigure::fsMaximum);
        for (int run = 0; run < Runs; ++run) {
            for (const char* text : Typed) {
                keystroke.Add(MillisecondsOf([&] { _Box.setText(QString::fromUtf8(text)); }));
            }
        }
        keystroke.Print();
    }

    void MeasureUserFilter() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtPhone->click();
        QCoreApplication::processEvents();
        MeasureFilter("user filter, worst keystroke over 1024 rows", *main.PanPhone->edUserFilter);
    }

    void MeasureEventFilter() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtLog->click();
        QCoreApplication::processEvents();
        MeasureFilter("event filter, worst keystroke over 10000 events", *main.PanLOG->edLogFilter);
    }

    TWindowSet& m_Windows;
    TBusinessManager& m_Business;
};

// The offscreen platform's notes on what it cannot do (raise a window) say nothing about the lists.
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
    const TBenchWorkFolder folder("remoter-bench-lists");
    QApplication application(argc, argv);
    TQtDispatcher mainThread;
    const TPluggedModule module(TPluggedModule::FullLists());
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] {
        TWindowSet windows(sequence);
        windows.FormMain().show();
        TListsBench bench(windows, sequence.BusinessManager());
        return bench.Run();
    });
}
