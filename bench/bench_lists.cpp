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
#include "ui/FormMain.h"
#include "ui/QtDispatcher.h"
#include "ui/UserListModel.h"
#include "ui/UserPage.h"
#include "ui/WindowSet.h"
#include "window/WindowLists.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr int Runs = 5;

// What a user types into a filter box, one text per keystroke, and takes back again.
const char* const Typed[] = {"k",  "ki",  "kis",  "kiss",  "kis", "ki",       "k",         "",           "+",
                             "+3", "+36", "+363", "+3630", "",    "\xC3\xA9", "\xC3\xA9v", "\xC3\xA9va", ""};

double MillisecondsOf(const std::function<void()>& _Step) {
    QElapsedTimer timer;
    timer.start();
    _Step();
    // Qt queues layout and paint events instead of running them inside the step. Without this call
    // their cost would fall outside the measured time.
    QCoreApplication::processEvents(); // the views' layout and repaint
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

class TListsBench {
public:
    TListsBench(TWindowSet& _Windows, TBusinessManager& _Business)
        : m_Windows(_Windows), m_Lists(_Windows, _Business) {}

    int Run() {
        if (!m_Lists.WaitForConnection()) {
            return 1;
        }
        const double before = ResidentMegabytes();
        if (!m_Lists.DownloadUsers() || !m_Lists.DownloadEvents()) {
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
    void MeasureBuild() {
        TFormMain& main = m_Windows.FormMain();
        main.sbtPhone->click();
        // Finishes the page switch first, so that its layout and paint are not charged to the
        // first run.
        QCoreApplication::processEvents();
        TBenchFigure build("user list built from a 1000-user download", "ms", 50.0, TBenchFigure::ftUnder);
        for (int run = 0; run < Runs; ++run) {
            // Calls the page's handler directly, which repeats the rebuild without another
            // transfer from the module.
            build.Add(MillisecondsOf([&] { main.PanPhone->TelDownloaded(); }));
        }
        build.Print();
    }

    // Adds 18 texts times 5 runs, 90 samples, to one figure that reports the maximum. Each text
    // differs from the one before it, also across runs because the sequence ends empty, so every
    // setText is a real change; QLineEdit does not signal an unchanged text.
    void MeasureFilter(const char* _Name, QLineEdit& _Box) {
        TBenchFigure keystroke(_Name, "ms", 5.0, TBenchFigure::ftUnder, TBenchFigure::fsMaximum);
        for (int run = 0; run < Runs; ++run) {
            for (const char* text : Typed) {
                // The accented letter in Typed is two UTF-8 bytes but one keystroke, hence the
                // explicit conversion.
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
        // The switch to the log page is completed outside the measured time, as for the user page.
        QCoreApplication::processEvents();
        MeasureFilter("event filter, worst keystroke over 10000 events", *main.PanLOG->edLogFilter);
    }

    TWindowSet& m_Windows;
    const TWindowLists m_Lists;
};

// The offscreen platform's notes on what it cannot do (raise a window) say nothing about the lists.
void QuietPlatformNotes(QtMsgType _Type, const QMessageLogContext&, const QString& _Message) {
    if (!_Message.contains("This plugin does not support")) {
        std::fprintf(stderr, "%s\n", qPrintable(_Message));
    }
    // Stands outside the filter above, so a fatal message ends the process even if its text was
    // dropped.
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
