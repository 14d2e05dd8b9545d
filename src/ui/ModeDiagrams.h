#pragma once

#include "ui/DiagramPainter.h"

#include <QPixmap>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>

// The control-mode selector of the module settings page: the four mode panels side by side in two rows,
// each filled by its timing diagram imMod1 … imMod4. A click on a picture or the keyboard (arrows, Space,
// Enter) selects a mode; the selected diagram is animated every 16 ms while the selector is visible; the
// picture under the mouse is highlighted; the help icon of the selected picture (or F1) describes the mode.
class TModeDiagrams : public QWidget {
    Q_OBJECT

public:
    static constexpr int PanelWidth = 361;
    static constexpr int PanelHeight = 87;
    static constexpr int PanelGap = 6;

    explicit TModeDiagrams(QWidget* _Parent = nullptr);

    // 1 to 4, 0 while no mode is selected.
    int SelectedMode() const { return m_AktivModozat; }
    // Selects a mode without ModeSelected; a number outside 1 … 4 leaves no mode selected.
    void SelectMode(int _Mode);
    // The parameters the page shows for a mode, given to the picture's accessible description.
    void SetValues(int _Mode, int _X, int _Y, int _Z);

    // The picture of a mode (imMod1 … imMod4), on which the page may place the mode's boxes.
    QWidget* Picture(int _Mode) const;
    // The help message of a mode: its number, the title and the mode's description lines.
    static QString HelpText(int _Mode);

    // The animation counter of the selected diagram (pottyx).
    int AnimationCounter() const { return m_pottyx; }
    void SetAnimationCounter(int _Counter);

signals:
    // A mode chosen by the user, with the mouse or the keyboard.
    void ModeSelected(int _Mode);

protected:
    void showEvent(QShowEvent* _Event) override;
    void hideEvent(QHideEvent* _Event) override;
    void paintEvent(QPaintEvent* _Event) override;
    void keyPressEvent(QKeyEvent* _Event) override;
    void focusInEvent(QFocusEvent* _Event) override;
    void focusOutEvent(QFocusEvent* _Event) override;
    bool eventFilter(QObject* _Watched, QEvent* _Event) override;

private:
    int ModeOf(const QObject* _Picture) const;
    QRect PanelRect(int _Mode) const;
    DiagramTables::TDiagramType DiagramType(int _Mode) const;
    void PaintPicture(int _Mode);
    void imMod1Click(int _Mode);
    void imMod1MouseMove(int _Mode);
    void imMod1MouseDown(int _Mode, const QPoint& _Position);
    void Unhighlight();
    void ShowHelp(int _Mode);
    void TimerDiagramTimer();
    QRegion AnimationArea(int _Counter) const;
    void UpdateTimer();
    void Retext();
    void UpdateAccessibleTexts();

    std::array<QWidget*, DiagramTables::ModeCount> m_Pictures{};
    std::array<std::array<int, 3>, DiagramTables::ModeCount> m_Values{};
    int m_AktivModozat = 0;
    int m_Kijelolt = 0; // the highlighted picture's mode, 0 none
    int m_Cursor = 1;   // the mode the keyboard is on
    int m_pottyx = DiagramTables::StartCounter;
    bool m_LanguageFollowed = false;
    DiagramPainter::TDiagramTexts m_Texts;
    struct TDrawn {
        QPixmap Picture;
        DiagramTables::TDiagramType Type = DiagramTables::szurke;
    };
    std::array<TDrawn, DiagramTables::ModeCount> m_Drawn;
    QString m_ControlMode; // TXT_CONTROL_MODE without its colon
    QTimer m_TimerDiagram;
};
