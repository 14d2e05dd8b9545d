#pragma once

#include <QLineEdit>

// A box for an SMS text or an e-mail address of at most 80 characters that the module can send: a change
// that brings in one of "$&<=>^|~" is undone, the caret one character before where it was. The last
// valid text is the box's hint while it is wider than the box.
class TMessageTextBox : public QLineEdit {
    Q_OBJECT

public:
    static constexpr int MaxCharacters = 80;

    explicit TMessageTextBox(const char* _Name);

    static bool IsValid(const QString& _Text);

protected:
    void resizeEvent(QResizeEvent* _Event) override;

private:
    void Changed();
    void ShowHint();

    QString m_LastValid;
};
