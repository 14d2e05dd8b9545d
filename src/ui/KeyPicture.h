#pragma once

#include <QWidget>

// The password dialog's picture: a key, drawn at the widget's size so that it is sharp at any scale.
class TKeyPicture : public QWidget {
    Q_OBJECT

public:
    explicit TKeyPicture(QWidget* _Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* _Event) override;
};
