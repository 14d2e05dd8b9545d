// The control-mode diagrams' animation: the selector shown offscreen with mode 4 selected redraws its
// picture every 16 ms; over a few windows the process's CPU time is measured (target under 2 % of one
// core) with the frames painted, then the same while the selector is hidden (expected about 0).
#include "BenchFigure.h"
#include "common/LanguageManager.h"
#include "ui/ModeDiagrams.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int Runs = 3;
constexpr int WindowMs = 3000;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& _Time) { return double(_Time.tv_sec) + _Time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the paints of the picture it watches.
class TPaintCounter : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* _Event) override {
        Paints += _Event->type() == QEvent::Paint;
        return false;
    }
};

struct TWindow {
    double CpuPercent;
    double PaintsPerSecond;
};

// Runs the event loop for one window; the CPU use in percent of one core and the picture's paints.
TWindow Measure(const TPaintCounter& _Counter) {
    const int paints = _Counter.Paints;
    const double cpu = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(WindowMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {100.0 * (ProcessCpuSeconds() - cpu) / wall, (_Counter.Paints - paints) / wall};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    TLanguageManager languages;
    g_LanguageManager = &languages;

    TModeDiagrams diagrams;
    TPaintCounter counter;
    diagrams.Picture(4)->installEventFilter(&counter);
    diagrams.SelectMode(4);
    diagrams.show();
    Measure(counter); // the first paints and the fonts

    TBenchFigure shown("diagram animation CPU, shown", "%", 2.0, TBenchFigure::ftUnder);
    TBenchFigure frames("diagram frames painted, shown", "/s", 70.0);
    for (int run = 0; run < Runs; ++run) {
        const TWindow window = Measure(counter);
        shown.Add(window.CpuPercent);
        frames.Add(window.PaintsPerSecond);
    }
    diagrams.hide();
    TBenchFigure hidden("diagram animation CPU, hidden", "%", 2.0, TBenchFigure::ftUnder);
    TBenchFigure hiddenFrames("diagram frames painted, hidden", "/s", 1.0, TBenchFigure::ftUnder);
    for (int run = 0; run < Runs; ++run) {
        const TWindow window = Measure(counter);
        hidden.Add(window.CpuPercent);
        hiddenFrames.Add(window.PaintsPerSecond);
    }
    shown.Print();
    frames.Print();
    hidden.Print();
    hiddenFrames.Print();
    g_LanguageManager = nullptr;
    return 0;
}
