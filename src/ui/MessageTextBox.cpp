/*
 * Keeps refused characters out of a line edit by restoring the last valid text after each bad
 * change, and offers that text as a tool tip when it does not fit.
 */
#include "ui/MessageTextBox.h"

#include <QResizeEvent>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString Refused = "$&<=>^|~";

} // namespace

TMessageTextBox::TMessageTextBox(const char* _Name) {
    setObjectName(_Name);
    setMaxLength(MaxCharacters);
    connect(this, &QLineEdit::textChanged, this, &TMessageTextBox::Changed);
}

bool TMessageTextBox::IsValid(const QString& _Text) {
    return std::none_of(_Text.begin(), _Text.end(), [](QChar _Char) { return Refused.contains(_Char); });
}

void TMessageTextBox::Changed() {
    if (IsValid(text())) {
        m_LastValid = text();
        ShowHint();
        return;
    }
    const int caret = cursorPosition();
    // Restoring the text must not emit textChanged and enter Changed again.
    const QSignalBlocker blocker(this);
    setText(m_LastValid);
    // Typing "$" in the middle of "ab" gives "a$b" with the caret at 2; "ab" comes back with the
    // caret at 1.
    setCursorPosition(std::max(0, caret - 1));
}

void TMessageTextBox::ShowHint() {
    const bool wider = fontMetrics().horizontalAdvance(m_LastValid) > contentsRect().width();
    setToolTip(wider ? m_LastValid : QString());
}

void TMessageTextBox::resizeEvent(QResizeEvent* _Event) {
    QLineEdit::resizeEvent(_Event);
    ShowHint();
}
