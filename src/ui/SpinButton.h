#pragma once

#include <QWidget>

class QToolButton;

// The one up/down button that the settings page moves into the numeric box that has the focus; its
// position stops at 1 and 255.
class TSpinButton : public QWidget {
    Q_OBJECT

public:
    explicit TSpinButton(QWidget* _Parent = nullptr);

    int Position() const { return m_Position; }
    void SetPosition(int _Position);

    QToolButton* Up;
    QToolButton* Down;

signals:
    // The position moved by one (_Up: the upper button).
    void Clicked(bool _Up);

private:
    void Step(bool _Up);

    int m_Position = 1;
};
