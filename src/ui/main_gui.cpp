#include "app/StartupSequence.h"
#include "demo/DemoModule.h"
#include "ui/FormMain.h"
#include "ui/QtDispatcher.h"
#include "ui/TerminationWatcher.h"
#include "ui/WindowSet.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

// remoter [--demo]: the windows; --demo plugs the built-in simulated module into the USB path.
// REMOTER_HID_SOCKET=PATH puts a module on a report socket (a simulator) on the USB path instead.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments != QStringList{"--demo"}) {
        std::fprintf(stderr, "usage: remoter [--demo]\n");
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
        QObject::connect(&termination, &TTerminationWatcher::Terminated, &windows.FormMain(),
                         &QWidget::close);
        windows.FormMain().show();
        return QApplication::exec();
    });
}
