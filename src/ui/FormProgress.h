#pragma once

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QToolButton;

// The progress dialog: a bar with a text and a percentage while the business manager runs an operation,
// and a stop button. The main window's status timer shows, feeds and hides it.
class TFormProgress : public QDialog {
    Q_OBJECT

public:
    explicit TFormProgress(QWidget* _Parent = nullptr);

    // The dialog as a new operation finds it: the bar in _Colour and empty, _Text without a failure text,
    // no closing time.
    void Restart(const QString& _Text, const QColor& _Colour);
    void SetProgressColor(const QColor& _Colour);
    void SetProgressText(const QString& _Text);
    void SetRange(int _Minimum, int _Maximum);
    // Sets the bar and shows the text with the percentage (halves rounded to the even neighbour); does
    // nothing while the maximum is 0.
    void SetProgressPosition(int _Position);
    // Maximum and position 100: the text ends with 100%.
    void Finish();
    // A failure's text under the red bar, in place of the operation's text; an empty text brings that
    // back, and so does showing the dialog again.
    void SetFailureText(const QString& _Text);
    // Whether a failure's text is shown: the operation is over, and stopping it only closes the dialog.
    bool FailureShown() const { return m_FailureShown; }

    // When the main window hides the dialog; null when it stays.
    QDateTime CloseAt;

signals:
    // The stop button was clicked, or Escape or the window's close button asked for the same, while the
    // operation runs; under a failure's text they close the dialog instead.
    void StopClicked();

public slots:
    // Escape and the close button stop the operation as the stop button does; the main window hides the
    // dialog when the operation ends. Under a failure's text they close the dialog.
    void reject() override;

protected:
    void showEvent(QShowEvent* _Event) override;

private:
    QProgressBar* Progress;
    QLabel* panText;
    QToolButton* StopButton;
    QString FProgressText;
    bool m_FailureShown = false;
};
