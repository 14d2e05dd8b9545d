#pragma once

#include <QToolButton>

// A picture button that the mouse works by a double click only (a single click just focuses it), while
// the keyboard (Space, Enter) and a screen reader's press work it as any button: all emit clicked.
class TDoubleClickButton : public QToolButton {
    Q_OBJECT

public:
    explicit TDoubleClickButton(QWidget* _Parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* _Event) override;
    void mouseReleaseEvent(QMouseEvent* _Event) override;
    void mouseDoubleClickEvent(QMouseEvent* _Event) override;
};
