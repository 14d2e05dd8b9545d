/*
 * Starts the windowed program and returns its exit code. main answers help and version requests,
 * lets Qt take its own options, and hands TStartupSequence a front end that builds the windows and
 * runs the event loop. Declaration order matters: the dispatcher and the demo module come before
 * the sequence and so outlive it, while the windows live inside the callback and are gone when it
 * returns.
 */
#include "app/StartupSequence.h"
#include "common/CommonMethods.h"
#include "demo/DemoModule.h"
#include "ui/FormMain.h"
#include "ui/QtDispatcher.h"
#include "ui/TerminationWatcher.h"
#include "ui/WindowSet.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <string_view>

namespace {

constexpr const char* Help =
    "The Remoter's windows: read and write the settings and users of a Brenlo GSM\n"
    "gate-controller module, download its event log and watch its state, over USB\n"
    "or through the relay server.\n"
    "\n"
    "Usage: remoter [--demo] [Qt options]\n"
    "\n"
    "Options:\n"
    "  --demo       the built-in simulated module on the USB path\n"
    "  -h, --help   print this help and exit\n"
    "  --version    print the version and exit\n"
    "\n"
    "Qt's own options are passed on to Qt, among them -platform NAME, -style NAME,\n"
    "-stylesheet FILE, -reverse, -session ID and, on X11, -display NAME and\n"
    "-geometry WxH+X+Y.\n"
    "\n"
    "Environment:\n"
    "  REMOTER_HID_SOCKET   a report socket (a simulator) that stands in for the USB path\n";

// --help and --version are answered before Qt starts, so that they need no display.
bool AnswersAtOnce(int argc, char** argv, int& exitCode) {
    // The first match wins, so --version --help prints only the version.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(Help, stdout);
            // Output may be buffered, so the flush is what shows a failed write, such as to a full
            // disk; the exit code is then 1.
            exitCode = std::fflush(stdout) == 0 ? 0 : 1;
            return true;
        }
        if (argument == "--version") {
            std::printf("remoter %s\n", GetFileVersion("").c_str());
            exitCode = std::fflush(stdout) == 0 ? 0 : 1;
            return true;
        }
    }
    return false;
}

} // namespace

// remoter [--demo]: the windows; --demo plugs the built-in simulated module into the USB path.
// REMOTER_HID_SOCKET=PATH puts a module on a report socket (a simulator) on the USB path instead.
int main(int argc, char** argv) {
    if (int exitCode = 0; AnswersAtOnce(argc, argv, exitCode)) {
        return exitCode;
    }
    QApplication application(argc, argv);
    // QApplication has removed the options it knows; mid(1) drops the program name, so what is
    // left must be nothing or exactly one --demo. Anything else, --demo twice included, ends with
    // 2.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments != QStringList{"--demo"}) {
        std::fprintf(stderr, "usage: remoter [--demo] [Qt options]; remoter --help lists them\n");
        return 2;
    }
    const TTerminationWatcher termination; // before any other thread
    TQtDispatcher mainThread;
    std::unique_ptr<TDemoModule> demo;
    if (!arguments.isEmpty()) {
        demo = std::make_unique<TDemoModule>();
    }
    TStartupSequence sequence("remoter", mainThread);
    return sequence.Run([&] {
        TWindowSet windows(sequence);
        if (demo) {
            windows.FormMain().ShowDemoMode();
        }
        // The main window is the receiver, so the connection ends with it although the watcher
        // lives on.
        QObject::connect(&termination, &TTerminationWatcher::Terminated, &windows.FormMain(),
                         &QWidget::close);
        windows.FormMain().show();
        return QApplication::exec();
    });
}
