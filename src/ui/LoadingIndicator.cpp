/*
 * Shows a small progress box over its parent once a measured time has passed. Begin starts the
 * stopwatch, Progress shows and feeds the box, and End invalidates the stopwatch, so that a late
 * Progress has no effect.
 */
#include "ui/LoadingIndicator.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TLoadingIndicator::TLoadingIndicator(QWidget* _Parent) : QFrame(_Parent) {
    setObjectName("BetoltPanel");
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    lbBetolt = new QLabel("Betöltés");
    lbBetolt->setObjectName("lbBetolt");
    lbBetolt->setAlignment(Qt::AlignCenter);
    BetoltGauge = new QProgressBar;
    BetoltGauge->setObjectName("BetoltGauge");
    BetoltGauge->setRange(0, 100);
    BetoltGauge->setTextVisible(false);
    BetoltGauge->setStyleSheet("QProgressBar::chunk { background: rgb(0, 0, 255); }");
    lbBetolt->setBuddy(BetoltGauge);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbBetolt);
    layout->addWidget(BetoltGauge);
    setFixedSize(240, 70);
    hide();
}

void TLoadingIndicator::Begin() {
    BetoltGauge->setValue(0);
    hide();
    m_Stopwatch.start();
}

void TLoadingIndicator::Progress(int _Percent) {
    // At exactly 500 ms the box is still hidden; the first call after that shows it.
    if (!m_Stopwatch.isValid() || m_Stopwatch.elapsed() <= ShowAfter) {
        return;
    }
    if (isHidden()) {
        CentreOnWindow();
        show();
        raise();
    }
    BetoltGauge->setValue(_Percent);
    // Paints at once, because a caller busy building does not return to the event loop, where a
    // plain update would wait.
    repaint();
}

void TLoadingIndicator::End() {
    m_Stopwatch.invalidate();
    hide();
}

void TLoadingIndicator::CentreOnWindow() {
    const QWidget* around = parentWidget();
    if (around) {
        // The position is relative to the parent: in one 800 wide, the 240 wide box starts at 280.
        move((around->width() - width()) / 2, (around->height() - height()) / 2);
    }
}
