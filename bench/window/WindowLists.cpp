/*
 * Drives the real windows by clicking their buttons and runs the event loop until the result shows
 * in the pages' models. Both downloads and the wait for the connection go through WaitForWindows
 * and take Idle() as part of their condition; a timeout is reported on stderr and returned as
 * false. The downloads need a connected, idle program, so WaitForConnection comes first.
 */
#include "window/WindowLists.h"

#include "business/BusinessManager.h"
#include "ui/EventListModel.h"
#include "ui/EventLogPage.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormMain.h"
#include "ui/UserListModel.h"
#include "ui/UserPage.h"
#include "ui/WindowSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <fstream>
#include <string>

bool WaitForWindows(const std::function<bool()>& _Done, int _WaitMs, int _SliceMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds returns true without
    // handling any events.
    while (!_Done()) {
        if (timer.elapsed() > _WaitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, _SliceMs);
    }
    return true;
}

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The text after the six characters of the label is a number in kB, and stod stops at
            // the unit: 51200 kB gives 50.0.
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

bool TWindowLists::Idle() const {
    return m_Business.OperationStatus() != osInProgress &&
           m_Windows.FormMain().CurrentOperation() == otNone && m_Windows.FormMain().sbtPhone->isEnabled();
}

bool TWindowLists::WaitForConnection() const {
    const bool done = WaitForWindows([this] { return Idle() && m_Business.CanWriteProperties(); }, WaitMs);
    if (!done) {
        std::fprintf(stderr, "the module did not connect\n");
    }
    return done;
}

bool TWindowLists::DownloadUsers() const {
    TFormMain& main = m_Windows.FormMain();
    main.sbtPhone->click();
    main.PanPhone->sbtTelDownload->click();
    // Idle() could also hold before the download has begun, so a name in row 998 is awaited as
    // well.
    const bool done =
        WaitForWindows([&] { return Idle() && !main.PanPhone->Rows().Row(998).User.Name.empty(); }, WaitMs);
    if (!done) {
        std::fprintf(stderr, "the user list did not download\n");
    }
    return done;
}

bool TWindowLists::DownloadEvents() const {
    TFormMain& main = m_Windows.FormMain();
    main.sbtLog->click();
    main.PanLOG->sbtLogDownload->click();
    TFormLOGDownload& dialog = m_Windows.FormLOGDownload();
    dialog.rbLastDays->click();
    dialog.edDays->setText("30");
    dialog.sbtDownload->click();
    // Fewer than 10000 events in the model keep this waiting until WaitMs runs out, and the
    // download then counts as failed.
    const bool done =
        WaitForWindows([&] { return Idle() && main.PanLOG->Events().rowCount() >= 10000; }, WaitMs);
    if (!done) {
        std::fprintf(stderr, "the event log did not download\n");
    }
    return done;
}
