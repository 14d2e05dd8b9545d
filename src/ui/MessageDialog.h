#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

// The modal results of the message boxes.
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};

// Every message box of the windows: the platform's box for the message, type and buttons with the given
// title, owned by the active window (else the main window); the i-th button (in the order Yes, No, OK,
// Cancel, Abort, Retry, Ignore) gets the i-th caption while there is one, so that the buttons speak the
// program's language. The box is application-modal but shown without a nested event loop: _Answered gets the
// modal result of the button pressed (mrCancel when the box is closed otherwise).
void ShowMyMessageDlg(const QString& _Msg, QMessageBox::Icon _DialogType,
                      QMessageBox::StandardButtons _Buttons, const QStringList& _Captions,
                      const QString& _Caption, const std::function<void(int)>& _Answered = {});

// A window whose property of this name is true (the progress dialog, which goes soon after a result
// comes) never owns a message box: its owner does, so the box stays on top and active when it goes.
inline constexpr char PassingWindowProperty[] = "remoterPassingWindow";

// For tests: the next box is not shown and answers _ModalResult at once.
void SetNextMessageAnswer(int _ModalResult);
void ClearNextMessageAnswer();
// Whether the answer set for the next box is still waiting (no box came since).
bool NextMessageAnswerPending();
// The text of the last box asked for.
QString LastMessageText();
