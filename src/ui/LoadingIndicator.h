#pragma once

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QProgressBar;

// The "loading" box with its gauge over the user list while the list is being built; it shows itself
// only once building has taken longer than ShowAfter, so a quick build never flashes it.
class TLoadingIndicator : public QFrame {
    Q_OBJECT

public:
    static constexpr int ShowAfter = 500; // ms

    explicit TLoadingIndicator(QWidget* _Parent);

    // Building starts: the gauge at 0, the box hidden, the stopwatch started.
    void Begin();
    // Building has come _Percent of the way.
    void Progress(int _Percent);
    void End();

    QLabel* lbBetolt;
    QProgressBar* BetoltGauge;

private:
    void CentreOnWindow();

    QElapsedTimer m_Stopwatch;
};
