#include "ui/FormProgress.h"

#include "ui/MessageDialog.h"
#include "ui/Pictures.h"

#include <QLabel>
#include <QProgressBar>
#include <QShowEvent>
#include <QToolButton>
#include <algorithm>

namespace {

const QColor FailureColour(160, 0, 0);

// The whole percentage of _Position in _Maximum, a half rounded to the even neighbour; exact in integers.
qint64 Percentage(qint64 _Position, qint64 _Maximum) {
    // 64 bits keep the product from overflowing for any int position. _Maximum must not be zero.
    const qint64 hundredfold = _Position * 100;
    qint64 quotient = hundredfold / _Maximum;
    const qint64 twiceRemainder = 2 * (hundredfold % _Maximum);
    // Doubling the remainder compares it with one half without fractions. 1 of 8 gives 12
    // remainder 4, a tie with an even quotient, so 12; 3 of 8 gives 37 remainder 4, a tie with an
    // odd one, so 38.
    if (twiceRemainder > _Maximum || (twiceRemainder == _Maximum && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

} // namespace

TFormProgress::TFormProgress(QWidget* _Parent)
    : QDialog(_Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("TFormProgress");
    setProperty(PassingWindowProperty, true);
    setFixedSize(425, 74);

    Progress = new QProgressBar(this);
    Progress->setObjectName("Progress");
    Progress->setGeometry(8, 8, 360, 24);
    Progress->setTextVisible(false);
    Progress->setValue(0);

    panText = new QLabel("Folyamat", this);
    panText->setObjectName("panText");
    panText->setGeometry(8, 38, 360, 28);
    panText->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panText->setAlignment(Qt::AlignCenter);
    panText->setWordWrap(true);
    QFont bold = panText->font();
    bold.setBold(true);
    panText->setFont(bold);

    StopButton = new QToolButton(this);
    StopButton->setObjectName("SpeedButton1");
    StopButton->setGeometry(376, 8, 41, 58);
    StopButton->setToolTip("STOP");
    StopButton->setAutoRaise(true);
    StopButton->setIcon(Pictures::Stop());
    StopButton->setIconSize(QSize(36, 36));
    connect(StopButton, &QToolButton::clicked, this, &TFormProgress::reject);
}

void TFormProgress::Restart(const QString& _Text, const QColor& _Colour) {
    SetProgressColor(_Colour);
    SetProgressText(_Text);
    SetFailureText({});
    Progress->setRange(0, 100);
    Progress->setValue(0);
    CloseAt = QDateTime();
}

void TFormProgress::SetProgressColor(const QColor& _Colour) {
    QPalette colours = Progress->palette();
    // The status timer sets the failure colour again on each tick; an unchanged colour returns
    // here without touching the palette.
    if (colours.color(QPalette::Highlight) == _Colour) {
        return;
    }
    colours.setColor(QPalette::Highlight, _Colour);
    Progress->setPalette(colours);
}

void TFormProgress::SetProgressText(const QString& _Text) {
    FProgressText = _Text;
    panText->setText(_Text);
    Progress->setAccessibleName(_Text); // the bar tells what it measures; its value is the position
}

void TFormProgress::SetRange(int _Minimum, int _Maximum) {
    Progress->setRange(_Minimum, _Maximum);
}

void TFormProgress::SetProgressPosition(int _Position) {
    // With minimum and maximum both 0 Qt shows a busy bar without a position. Returning here also
    // keeps the zero from Percentage's division.
    if (Progress->maximum() == 0) {
        return;
    }
    // Qt ignores a value outside the range; the bar keeps it within instead.
    Progress->setValue(std::clamp(_Position, Progress->minimum(), Progress->maximum()));
    // Computed from the bar's clamped value, so text and bar agree: position 12 in a range of 0 to
    // 10 reads 100%.
    const qint64 percentage = Percentage(Progress->value(), Progress->maximum());
    // Both arguments go into one arg call, so a %1 or %2 inside the progress text is not taken for
    // a placeholder.
    panText->setText(QString("%1 %2%").arg(FProgressText, QString::number(percentage)));
}

// The maximum is replaced first, so a bar whose total was 0 also ends at 100% instead of being
// skipped by SetProgressPosition.
void TFormProgress::Finish() {
    Progress->setMaximum(100);
    SetProgressPosition(100);
}

void TFormProgress::SetFailureText(const QString& _Text) {
    QPalette colours = panText->palette();
    // The normal colour is taken from the dialog's palette, since the label's own may still hold
    // the failure colour.
    colours.setColor(QPalette::WindowText,
                     _Text.isEmpty() ? palette().color(QPalette::WindowText) : FailureColour);
    panText->setPalette(colours);
    panText->setText(_Text.isEmpty() ? FProgressText : _Text);
    panText->setToolTip(_Text);
    m_FailureShown = !_Text.isEmpty();
}

void TFormProgress::showEvent(QShowEvent* _Event) {
    // A failure from an earlier use must not reappear on a new opening, so a failure text has to
    // be set after show(). Restoring a minimised window is spontaneous and keeps the message.
    if (m_FailureShown && !_Event->spontaneous()) {
        SetFailureText({});
    }
    QDialog::showEvent(_Event);
}

void TFormProgress::reject() {
    if (m_FailureShown) {
        QDialog::reject(); // the operation is over: the failure's dialog just goes
        return;
    }
    emit StopClicked();
}
