#pragma once

#include <QLineEdit>
#include <optional>

// A box for a whole number 1 to 255 of at most three characters. As the user types, an empty text or a
// value below 1 becomes "1", selected so that the next digit replaces it, and a value above 255 "255"; a
// text that is no whole number stays and the box is marked (Marked) until it is corrected. _DigitsOnly
// boxes take only digits and "." from typing, pasting and dropping, and the usual editing keys
// (Backspace, Delete, the arrows, Ctrl+A and the clipboard's shortcuts).
class TNumericBox : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int Minimum = 1;
    static constexpr int Maximum = 255;

    TNumericBox(const char* _Name, const QString& _Text, bool _DigitsOnly);

    // The box's value, or nothing when its text is no whole number.
    std::optional<int> Value() const;
    // Clamps the value to the range (a text that is no number takes _Fallback) and writes it back only
    // when the text differs.
    void Validate(int _Fallback);
    // Marks the box with the rule its text breaks; an empty rule clears the mark.
    void Mark(const QString& _Rule);
    bool Marked() const { return m_Marked; }

signals:
    void Entered();
    void Left();

protected:
    void keyPressEvent(QKeyEvent* _Event) override;
    void focusInEvent(QFocusEvent* _Event) override;
    void focusOutEvent(QFocusEvent* _Event) override;

private:
    void Changed();

    bool m_DigitsOnly;
    bool m_OnChange = false;
    bool m_Marked = false;
    QString m_Hint;
};
