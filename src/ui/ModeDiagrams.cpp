/*
 * Lets the user pick one of several control modes from a column of diagrams and animates the
 * picked one. Each diagram is a plain child widget whose events come to eventFilter, which paints
 * it or turns mouse input into highlighting, help or a selection; the keyboard takes the same
 * selection path. The selected mode, the highlighted mode and the animation counter decide what
 * PaintPicture draws. Modes count from 1 while the arrays count from 0, and mode 0 means none. The
 * timer runs only with a valid selected mode, on which its handler relies.
 */
#include "ui/ModeDiagrams.h"

#include "ui/LanguageController.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <vector>

using namespace DiagramTables;

namespace {

// The parameter letters of each mode, and which of X, Y, Z they stand for.
struct TParameter {
    const char* Letter;
    // The index into the stored X, Y, Z triple; a mode that shows only X and Z uses 0 and 2 and
    // skips 1.
    int Index;
};
const std::array<std::vector<TParameter>, ModeCount> Parameters{{
    {{"A", 0}, {"B", 1}},
    {{"X", 0}, {"Y", 1}, {"Z", 2}},
    {{"X", 0}, {"Y", 1}, {"Z", 2}},
    {{"X", 0}, {"Z", 2}},
}};

const std::array<std::vector<const char*>, ModeCount> HelpLines{{
    {"TXT_CMODE1_LINE1", "TXT_CMODE1_LINE2"},
    {"TXT_CMODE2_LINE1", "TXT_CMODE2_LINE2"},
    {"TXT_CMODE3_LINE1", "TXT_CMODE3_LINE2"},
    {"TXT_CMODE4_LINE1"},
}};

bool ValidMode(int _Mode) {
    return _Mode >= 1 && _Mode <= ModeCount;
}

} // namespace

TModeDiagrams::TModeDiagrams(QWidget* _Parent) : QWidget(_Parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(PanelWidth,
                 DiagramTables::ModeCount * PanelHeight + (DiagramTables::ModeCount - 1) * PanelGap);
    for (int mode = 1; mode <= ModeCount; ++mode) {
        auto* picture = new QWidget(this);
        picture->setObjectName(QString("imMod%1").arg(mode));
        // The picture is one pixel smaller on every side, which leaves the frame drawn by
        // paintEvent visible.
        picture->setGeometry(PanelRect(mode).adjusted(1, 1, -1, -1));
        // Qt no longer clears the background before a paint, so PaintPicture must cover what it
        // replaces.
        picture->setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, move events would come only while a button is held, and hovering would
        // not highlight.
        picture->setMouseTracking(true);
        picture->installEventFilter(this);
        m_Pictures[mode - 1] = picture;
    }
    m_TimerDiagram.setParent(this);
    m_TimerDiagram.setObjectName("TimerDiagram");
    m_TimerDiagram.setInterval(TickMs);
    connect(&m_TimerDiagram, &QTimer::timeout, this, &TModeDiagrams::TimerDiagramTimer);
    Retext();
}

// Selects without emitting ModeSelected, so code can set the mode without being told of its own
// change. A number out of range clears the selection but leaves the keyboard's place where it was.
void TModeDiagrams::SelectMode(int _Mode) {
    m_AktivModozat = ValidMode(_Mode) ? _Mode : 0;
    if (m_AktivModozat != 0) {
        m_Cursor = m_AktivModozat;
        if (m_Kijelolt == m_AktivModozat) {
            m_Kijelolt = 0;
        }
    }
    m_pottyx = StartCounter;
    for (QWidget* picture : m_Pictures) {
        picture->update();
    }
    update();
    UpdateTimer();
    UpdateAccessibleTexts();
}

// The values appear only in the accessible descriptions, so no picture needs repainting.
void TModeDiagrams::SetValues(int _Mode, int _X, int _Y, int _Z) {
    if (ValidMode(_Mode)) {
        m_Values[_Mode - 1] = {_X, _Y, _Z};
        UpdateAccessibleTexts();
    }
}

QWidget* TModeDiagrams::Picture(int _Mode) const {
    return ValidMode(_Mode) ? m_Pictures[_Mode - 1] : nullptr;
}

QString TModeDiagrams::HelpText(int _Mode) {
    if (!ValidMode(_Mode)) {
        return {};
    }
    QStringList lines;
    for (const char* key : HelpLines[_Mode - 1]) {
        lines << MainTexts::Container(key);
    }
    // The mode number is filled in first, then both texts in a single call, so that a "%1" inside
    // a translated text is not taken for a placeholder.
    return QString("%1. %2\n\n%3").arg(_Mode).arg(MainTexts::Container("TXT_CONTROL_MODE"), lines.join('\n'));
}

void TModeDiagrams::SetAnimationCounter(int _Counter) {
    m_pottyx = _Counter;
    if (m_AktivModozat != 0) {
        Picture(m_AktivModozat)->update();
    }
}

void TModeDiagrams::showEvent(QShowEvent* _Event) {
    QWidget::showEvent(_Event);
    // The connection waits for the first show, when the selector sits in its final window. The
    // flag keeps later shows from connecting again, and Retext catches up with a language applied
    // in the meantime.
    if (!m_LanguageFollowed) {
        m_LanguageFollowed = true;
        connect(TLanguageController::Of(window()), &TLanguageController::LanguageChanged, this,
                &TModeDiagrams::Retext);
        Retext();
    }
    UpdateTimer();
}

void TModeDiagrams::hideEvent(QHideEvent* _Event) {
    QWidget::hideEvent(_Event);
    UpdateTimer();
}

// The panels' frames: a single border for the selected one, a raised bevel for the others, and the
// keyboard's place while the selector has the focus.
void TModeDiagrams::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int mode = 1; mode <= ModeCount; ++mode) {
        const QRect panel = PanelRect(mode);
        if (mode == m_AktivModozat) {
            painter.setPen(Qt::black);
            // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width
            // and height, hence the -1.
            painter.drawRect(panel.adjusted(0, 0, -1, -1));
        } else {
            painter.setPen(palette().color(QPalette::Light));
            painter.drawPolyline(QPolygon({panel.bottomLeft(), panel.topLeft(), panel.topRight()}));
            painter.setPen(palette().color(QPalette::Dark));
            painter.drawPolyline(QPolygon({panel.topRight(), panel.bottomRight(), panel.bottomLeft()}));
        }
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        painter.drawRect(PanelRect(m_Cursor).adjusted(-2, -2, 1, 1));
    }
}

void TModeDiagrams::keyPressEvent(QKeyEvent* _Event) {
    switch (_Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        // Arrow keys select at once instead of only moving the focus frame. They stop at the ends:
        // Up on mode 1 selects mode 1 again, which restarts its animation.
        imMod1Click(std::max(1, m_Cursor - 1));
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        imMod1Click(std::min(ModeCount, m_Cursor + 1));
        break;
    case Qt::Key_Home:
        imMod1Click(1);
        break;
    case Qt::Key_End:
        imMod1Click(ModeCount);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        imMod1Click(m_Cursor);
        break;
    case Qt::Key_F1:
        // With no mode selected this passes 0, and ShowHelp does nothing.
        ShowHelp(m_AktivModozat);
        break;
    default:
        QWidget::keyPressEvent(_Event);
    }
}

void TModeDiagrams::focusInEvent(QFocusEvent* _Event) {
    QWidget::focusInEvent(_Event);
    // The dotted frame depends on the focus, so gaining or losing it needs a repaint.
    update();
}

void TModeDiagrams::focusOutEvent(QFocusEvent* _Event) {
    QWidget::focusOutEvent(_Event);
    update();
}

bool TModeDiagrams::eventFilter(QObject* _Watched, QEvent* _Event) {
    const int mode = ModeOf(_Watched);
    // ModeOf gives 0 for an object that is not one of the pictures; its events take the default
    // path.
    if (mode == 0) {
        return QWidget::eventFilter(_Watched, _Event);
    }
    switch (_Event->type()) {
    case QEvent::Paint:
        PaintPicture(mode);
        // True ends the event here, so the picture's own paint handler does not run.
        return true;
    case QEvent::MouseMove:
        imMod1MouseMove(mode);
        return true;
    case QEvent::Leave:
        Unhighlight();
        return false;
    case QEvent::MouseButtonPress:
        imMod1MouseDown(mode, static_cast<QMouseEvent*>(_Event)->position().toPoint());
        setFocus(Qt::MouseFocusReason);
        return true;
    default:
        return false;
    }
}

int TModeDiagrams::ModeOf(const QObject* _Picture) const {
    const auto found = std::find(m_Pictures.begin(), m_Pictures.end(), _Picture);
    return found == m_Pictures.end() ? 0 : int(found - m_Pictures.begin()) + 1;
}

QRect TModeDiagrams::PanelRect(int _Mode) const {
    // One above the other, each beside its parameter boxes on the settings page.
    return {0, (_Mode - 1) * (PanelHeight + PanelGap), PanelWidth, PanelHeight};
}

TDiagramType TModeDiagrams::DiagramType(int _Mode) const {
    // The selected state wins over the highlighted one, and anything else is drawn as szurke.
    return _Mode == m_AktivModozat ? aktiv : _Mode == m_Kijelolt ? kiemelt : szurke;
}

// The diagram without the animation is kept per picture until its state, its texts or the screen's scale
// change, so that a tick repaints only the animation's dirty rectangles over a copy.
void TModeDiagrams::PaintPicture(int _Mode) {
    QPainter painter(Picture(_Mode));
    const TDiagramType type = DiagramType(_Mode);
    TDrawn& drawn = m_Drawn[_Mode - 1];
    // The device painted on, also when the picture is rendered elsewhere.
    const qreal ratio = painter.paintEngine()->paintDevice()->devicePixelRatioF();
    // The texts are not compared here: Retext empties m_Drawn, and the null pixmap then forces a
    // new drawing.
    if (drawn.Picture.isNull() || drawn.Type != type || drawn.Picture.devicePixelRatio() != ratio) {
        // At a ratio of 2 the pixmap has twice the pixels each way, while the diagram is still
        // drawn in the same logical coordinates.
        drawn.Picture = QPixmap(QSize(PictureWidth, PictureHeight) * ratio);
        drawn.Picture.setDevicePixelRatio(ratio);
        QPainter canvas(&drawn.Picture);
        DiagramPainter::Diagram(canvas, _Mode, type, m_Texts);
        drawn.Type = type;
    }
    painter.drawPixmap(0, 0, drawn.Picture);
    if (type == aktiv) {
        // The animation goes onto the widget and not into the kept pixmap, so the next copy wipes
        // the old dots.
        DiagramPainter::Animation(painter, _Mode, m_pottyx, m_Texts);
    }
}

// The selection is complete before the signal, so slots see the new mode. The signal also comes
// when the mode was already selected.
void TModeDiagrams::imMod1Click(int _Mode) {
    SelectMode(_Mode);
    emit ModeSelected(_Mode);
}

void TModeDiagrams::imMod1MouseMove(int _Mode) {
    // Moves within the same picture change nothing, so they cause no repaint.
    if (_Mode == m_Kijelolt || _Mode == m_AktivModozat) {
        return;
    }
    Unhighlight();
    m_Kijelolt = _Mode;
    Picture(_Mode)->update();
}

void TModeDiagrams::imMod1MouseDown(int _Mode, const QPoint& _Position) {
    // The help icon works only on the selected panel; the same spot on another panel selects that
    // mode.
    if (_Mode == m_AktivModozat && DiagramPainter::HitsHelpIcon(_Position)) {
        ShowHelp(_Mode);
        return;
    }
    imMod1Click(_Mode);
}

void TModeDiagrams::Unhighlight() {
    if (m_Kijelolt != 0) {
        // update only queues the repaint, so the picture is drawn after the highlight has been
        // reset below.
        Picture(m_Kijelolt)->update();
        m_Kijelolt = 0;
    }
}

void TModeDiagrams::ShowHelp(int _Mode) {
    if (ValidMode(_Mode)) {
        ShowMyMessageDlg(HelpText(_Mode), QMessageBox::Information, QMessageBox::Ok,
                         {MainTexts::Constant("OK")}, MainTexts::Constant("Information"));
    }
}

void TModeDiagrams::TimerDiagramTimer() {
    const int before = m_pottyx;
    m_pottyx = NextCounter(m_AktivModozat, m_pottyx);
    // The old area is included so that the previous dots are erased, the new one so that the next
    // are drawn.
    Picture(m_AktivModozat)->update(AnimationArea(before).united(AnimationArea(m_pottyx)));
}

// What the animation draws at a counter: the dots and, in mode 4, the call texts' band.
QRegion TModeDiagrams::AnimationArea(int _Counter) const {
    const int x = DotX(m_AktivModozat, _Counter);
    QRegion area;
    if (DiagramFV(m_AktivModozat, 1, x) >= 0) {
        for (const int line : {1, 2}) {
            // A square of 13 pixels centred on the dot: at x = 50 it covers 44 to 56.
            area += QRect(x - 6, DiagramFV(m_AktivModozat, line, x) - 6, 13, 13);
        }
    }
    if (m_AktivModozat == 4 && (ShowsFirstCall(_Counter) || ShowsSecondCall(_Counter))) {
        area += QRect(0, 30, PictureWidth, 20);
    }
    return area;
}

// The animation runs only while a mode is selected and the selector is shown.
void TModeDiagrams::UpdateTimer() {
    if (m_AktivModozat != 0 && isVisible()) {
        // Starting a running QTimer would begin its interval anew, so repeated calls leave it
        // alone.
        if (!m_TimerDiagram.isActive()) {
            m_TimerDiagram.start();
        }
    } else {
        m_TimerDiagram.stop();
    }
}

void TModeDiagrams::Retext() {
    m_Texts = {MainTexts::Container("TXT_CHART_OPEN"), MainTexts::Container("TXT_CHART_CLOSE"),
               MainTexts::Container("TXT_CALL1"), MainTexts::Container("TXT_CALL2")};
    m_ControlMode = MainTexts::Container("TXT_CONTROL_MODE");
    // The kept pixmaps contain the old texts and have to be drawn again.
    m_Drawn = {};
    // The mode's number follows this text in the accessible names, so "Mode: " becomes "Mode" and
    // gives "Mode 2".
    while (m_ControlMode.endsWith(':') || m_ControlMode.endsWith(' ')) {
        m_ControlMode.chop(1);
    }
    UpdateAccessibleTexts();
    for (QWidget* picture : m_Pictures) {
        picture->update();
    }
}

void TModeDiagrams::UpdateAccessibleTexts() {
    for (int mode = 1; mode <= ModeCount; ++mode) {
        QStringList values;
        for (const TParameter& parameter : Parameters[mode - 1]) {
            // Mode 4 with the values 5, 0, 9 is described as "X: 5, Z: 9"; its unused Y is left
            // out.
            values << QString("%1: %2").arg(parameter.Letter).arg(m_Values[mode - 1][parameter.Index]);
        }
        QWidget* picture = Picture(mode);
        picture->setAccessibleName(QString("%1 %2").arg(m_ControlMode).arg(mode));
        picture->setAccessibleDescription(values.join(", "));
    }
    // The selector takes the name of the selected picture, or the bare text without a number when
    // none is selected.
    setAccessibleName(m_AktivModozat != 0 ? Picture(m_AktivModozat)->accessibleName() : m_ControlMode);
}
