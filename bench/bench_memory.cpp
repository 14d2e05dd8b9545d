// The windows' resident memory over idle time and page switches, with both full lists loaded: against an
// in-process simulated module with 999 users besides the program's row and 10000 events, both lists are
// downloaded through the pages' buttons and every page is shown once; from then on the program idles,
// connected, while the page buttons are clicked in turn every 100 ms. 600 switches over 60 s are the
// switches of 10 minutes at one a second, on a tenth of their idle time; the benchmark prints the growth
// of the resident size over the whole run and that of its second half scaled to 10 minutes (target: flat,
// at most 1 MB). `--seconds N --switch-ms M` sets the run's length and the pace of the switches: with
// `--seconds 600 --switch-ms 1000` it is the full 10 minutes at one switch a second.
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
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int TenMinutesMs = 600000;
constexpr double TargetMegabytes = 1.0;

struct TRunLength {
    int RunMs = 60000;
    int SwitchMs = 100;
};

// Reads `--seconds N` and `--switch-ms M`; anything else, or a value that is not a positive number, is
// refused.
std::optional<TRunLength> ParseRunLength(const QStringList& _Arguments) {
    TRunLength length;
    for (int i = 1; i < _Arguments.size(); i += 2) {
        bool ok = i + 1 < _Arguments.size();
        const int value = ok ? _Arguments[i + 1].toInt(&ok) : 0;
        if (!ok || value <= 0) {
            return std::nullopt;
        }
        if (_Arguments[i] == "--seconds") {
            length.RunMs = value * 1000;
        } else if (_Arguments[i] == "--switch-ms") {
            length.SwitchMs = value;
        } else {
            return std::nullopt;
        }
    }
    return length;
}

class TMemoryBench {
public:
    TMemoryBench(TWindowSet& _Windows, TBusinessManager& _Business, TRunLength _Length)
        : m_Windows(_Windows), m_Lists(_Windows, _Business), m_Length(_Length) {}

    int Run() {
        if (!m_Lists.WaitForConnection()) {
            return 1;
        }
        if (!m_Lists.DownloadUsers() || !m_Lists.DownloadEvents()) {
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
        std::optional<double> half;
        QElapsedTimer timer;
        timer.start();
        int switches = 0;
        while (timer.elapsed() < m_Length.RunMs) {
            if (timer.elapsed() >= qint64(switches) * m_Length.SwitchMs) {
                pages[switches++ % 4]->click();
            }
            if (!half && timer.elapsed() >= m_Length.RunMs / 2) {
                half = ResidentMegabytes();
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        const double end = ResidentMegabytes();
        std::printf("resident memory with both lists: %.1f MB after loading, %.1f MB after %d page switches "
                    "in %d s\n",
                    start, end, switches, m_Length.RunMs / 1000);
        TBenchFigure growth("resident growth over the run", "MB", TargetMegabytes);
        growth.Add(end - start);
        growth.Print();
        TBenchFigure rate("resident growth per 10 min (second half's rate)", "MB", TargetMegabytes);
        rate.Add((end - half.value_or(end)) * TenMinutesMs / (m_Length.RunMs / 2.0));
        rate.Print();
        main.close();
        return 0;
    }

private:
    TWindowSet& m_Windows;
    const TWindowLists m_Lists;
    const TRunLength m_Length;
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
    const std::optional<TRunLength> length = ParseRunLength(QApplication::arguments());
    if (!length) {
        std::fprintf(stderr, "usage: remoter-bench-memory [--seconds N] [--switch-ms M]\n");
        return 2;
    }
    TQtDispatcher mainThread;
    const TPluggedModule module(TPluggedModule::FullLists());
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] {
        TWindowSet windows(sequence);
        windows.FormMain().show();
        TMemoryBench bench(windows, sequence.BusinessManager(), *length);
        return bench.Run();
    });
}
