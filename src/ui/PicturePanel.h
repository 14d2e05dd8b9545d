#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

// A picture that fills the widget: a loaded image scaled to its size, or else the built-in picture drawn
// for its size (sharp at any screen scale).
class TPicturePanel : public QWidget {
    Q_OBJECT

public:
    using TDrawing = std::function<QPixmap(int _Width, int _Height)>;

    TPicturePanel(const char* _Name, TDrawing _BuiltIn, QWidget* _Parent = nullptr);

    // A null image brings the built-in picture back.
    void SetImage(const QImage& _Image);
    bool ShowsImage() const { return !m_Image.isNull(); }

protected:
    void paintEvent(QPaintEvent* _Event) override;

private:
    TDrawing m_BuiltIn;
    QImage m_Image;
    QPixmap m_Drawn; // the built-in picture at the last size
};
