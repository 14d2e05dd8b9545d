#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// A picture that the program draws on by hand, kept between paints like a canvas. It holds its image at
// the screen's device pixel ratio, so drawing in logical pixels stays sharp at any scale.
class TDrawingSurface : public QWidget {
    Q_OBJECT

public:
    TDrawingSurface(int _Width, int _Height, QWidget* _Parent = nullptr);

    // Paint on it with a QPainter; Flush shows what was painted.
    QImage& Canvas() { return m_Canvas; }
    void Flush();

signals:
    void Pressed(QPoint _Position, Qt::MouseButton _Button);

protected:
    void paintEvent(QPaintEvent* _Event) override;
    void mousePressEvent(QMouseEvent* _Event) override;

private:
    QImage m_Canvas;
};
