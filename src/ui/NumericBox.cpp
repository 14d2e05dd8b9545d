#include "ui/NumericBox.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <algorithm>

TNumericBox::TNumericBox(const char* _Name, const QString& _Text, bool _DigitsOnly)
    : QLineEdit(_Text), m_DigitsOnly(_DigitsOnly) {
    setObjectName(_Name);
    setMaxLength(3);
    if (_DigitsOnly) {
        // Pasted or dropped text keeps to the typing rule as well.
        setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]*"), this));
    }
    connect(this, &QLineEdit::textChanged, this, &TNumericBox::Changed);
}

// toInt also returns 0 on failure, so the flag is what tells "abc" from a typed "0".
std::optional<int> TNumericBox::Value() const {
    bool isNumber = false;
    const int value = text().trimmed().toInt(&isNumber);
    return isNumber ? std::optional<int>(value) : std::nullopt;
}

// "007" becomes "7" here although its value is in range, because the texts are compared.
void TNumericBox::Validate(int _Fallback) {
    const int value = std::clamp(Value().value_or(_Fallback), Minimum, Maximum);
    if (text() != QString::number(value)) {
        setText(QString::number(value));
    }
}

void TNumericBox::Mark(const QString& _Rule) {
    if (m_Marked == !_Rule.isEmpty() && (_Rule.isEmpty() || toolTip() == _Rule)) {
        return;
    }
    // The box's own tooltip is saved only on the way from unmarked to marked, so a second rule
    // cannot overwrite it.
    if (!m_Marked) {
        m_Hint = toolTip();
    }
    m_Marked = !_Rule.isEmpty();
    setStyleSheet(m_Marked ? "QLineEdit { border: 2px solid rgb(200, 0, 0); }" : QString());
    setToolTip(m_Marked ? _Rule : m_Hint);
}

void TNumericBox::Changed() {
    if (m_OnChange) {
        return;
    }
    m_OnChange = true;
    const QString typed = text().trimmed();
    const std::optional<int> value = Value();
    if (typed.isEmpty() || (value && *value < Minimum)) {
        setText(QString::number(Minimum));
        // What the user types next replaces the stand-in instead of following it ("1" + "5" = "15").
        selectAll();
    } else if (value && *value > Maximum) {
        setText(QString::number(Maximum));
    }
    m_OnChange = false;
}

void TNumericBox::keyPressEvent(QKeyEvent* _Event) {
    if (!m_DigitsOnly) {
        QLineEdit::keyPressEvent(_Event);
        return;
    }
    const QString text = _Event->text();
    const bool typing = text.size() == 1 && (text[0].isDigit() || text[0] == u'.');
    const int key = _Event->key();
    // Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Ctrl+Z and the like; what they would put in passes the validator.
    const bool shortcut = (_Event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    if (typing || key == Qt::Key_Backspace) {
        QLineEdit::keyPressEvent(_Event);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Validate(Minimum);
    } else if (shortcut || text.isEmpty() || key == Qt::Key_Delete) {
        QLineEdit::keyPressEvent(_Event); // navigation and editing keys
    }
}

void TNumericBox::focusInEvent(QFocusEvent* _Event) {
    QLineEdit::focusInEvent(_Event);
    emit Entered();
}

void TNumericBox::focusOutEvent(QFocusEvent* _Event) {
    QLineEdit::focusOutEvent(_Event);
    emit Left();
}
