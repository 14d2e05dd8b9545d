#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a signal on the Qt event loop, so that the program closes its main
// window as the user would and shuts down in order; a second signal ends it at once. Construct it
// before any other thread starts.
class TTerminationWatcher : public QObject {
    Q_OBJECT

public:
    TTerminationWatcher();
    ~TTerminationWatcher() override;
    TTerminationWatcher(const TTerminationWatcher&) = delete;
    TTerminationWatcher& operator=(const TTerminationWatcher&) = delete;

signals:
    void Terminated();

private:
    QSocketNotifier* m_Notifier;
};
