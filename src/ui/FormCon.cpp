/*
 * Shows the state of a connection as animated scenes painted on one canvas. The scene builders
 * paint nothing themselves: they collect steps, each an action with a time in milliseconds, and
 * m_Player runs them later. Two flags steer the window: modal blocks closing while a scene plays,
 * and modem marks dialling, when the stop picture works. A dialling scene ends through EndDialing
 * or is replaced by a success or failure scene, which clears modem, hides the window at its end
 * and emits SceneEnded.
 */
#include "ui/FormCon.h"

#include "common/BuiltinTexts.h"
#include "common/LanguageManager.h"
#include "ui/DrawingSurface.h"
#include "ui/Pictures.h"

#include <QCloseEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int ClientWidth = 530;
constexpr int ClientHeight = 229;
// The arrow scenes are laid out on the window's outer size with a standard frame. The frame a window
// manager draws varies, so the arrow stays on the dash line by a fixed outer size.
constexpr int OuterWidth = ClientWidth + 16;
constexpr int OuterHeight = ClientHeight + 39;
// Comes to (279, 104): 546 / 2 + 6 and 268 / 2 - 30. DashY is also 104, from 229 / 2 - 10 in whole
// numbers, so changing one size means checking both.
constexpr QPoint ArrowCentre(OuterWidth / 2 + 6, OuterHeight / 2 - 30);
// The heads reach 26 pixels further, so the full arrow spans x 148 to 410 and covers the dash row,
// which runs from 155 to 409.
constexpr int ArrowHalfLength = 105;
constexpr int DashCount = 7;
constexpr int DashY = ClientHeight / 2 - 10;
constexpr int TextY = 200;
constexpr int StepMs = 10;
constexpr int DashTickMs = 800;

const QColor DashColour(0, 150, 150);
const QColor RunningDashColour(255, 255, 0);
const QColor SuccessArrowColour(168, 0, 0);
const QColor FailureArrowColour(80, 0, 0);
const QColor CrossOutline(200, 0, 0);
const QColor CrossFill(250, 50, 50);

QFont TextFont() {
    QFont font("Arial");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(19); // 14 points at 96 dots per inch, whatever the system's font settings
    font.setBold(true);
    return font;
}

// Falls back to the built-in texts while there is no language manager; a key unknown there gives
// an empty text.
QString ContainerText(const char* _Key) {
    if (const TLanguageManager* manager = g_LanguageManager) {
        return QString::fromStdString(manager->Text(_Key));
    }
    const auto builtin = TBuiltinTexts::Text(_Key);
    return builtin ? QString::fromUtf8(builtin->data(), qsizetype(builtin->size())) : QString();
}

void Append(TScene& _Scene, TScene _More) {
    for (TSceneStep& step : _More) {
        _Scene.push_back(std::move(step));
    }
}

} // namespace

TFormCon::TFormCon(QWidget* _Parent)
    : QDialog(_Parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_Surface(new TDrawingSurface(ClientWidth, ClientHeight, this)),
      m_Background(Pictures::ConnectionScene()), m_imUSB(Pictures::USB()), m_imModem(Pictures::Modem()),
      m_imStop(Pictures::Stop()), m_DashTimer(this) {
    setObjectName("TFormCon");
    setWindowTitle("Kapcsolat állapota");
    setFixedSize(ClientWidth, ClientHeight);
    m_Surface->setObjectName("Image2");
    m_Surface->move(0, 0);
    connect(m_Surface, &TDrawingSurface::Pressed, this, &TFormCon::Image2MouseDown);
    m_DashTimer.setObjectName("Timer1");
    m_DashTimer.setInterval(DashTickMs);
    connect(&m_DashTimer, &QTimer::timeout, this, &TFormCon::DashTimerTick);
    // Text and Text2 paint only their own area, so the background has to be on the canvas before
    // either plays.
    PaintBackground();
}

// Stops the player first, or steps left from an earlier scene would paint over this one. The
// dashes stay still until StartDashTimer is called.
void TFormCon::ShowDialing() {
    emit SceneStarted("Dialing", {});
    m_Player.Stop();
    PaintBackground();
    show();
    modal = true;
    modem = true;
    {
        // The block ends this painter before DrawStopPicture opens its own, as an image takes only
        // one active painter at a time.
        QPainter painter(&m_Surface->Canvas());
        painter.drawPixmap((ClientWidth - m_imModem.deviceIndependentSize().toSize().width()) / 2,
                           ClientHeight / 2 - 60, m_imModem);
    }
    DrawStopPicture();
    for (int index = 0; index < DashCount; ++index) {
        Vonal(index, DashColour);
    }
    m_Surface->Flush();
}

void TFormCon::StartDashTimer() {
    // act is not reset, so the lit dash goes on from where it last stood.
    m_DashTimer.start();
}

// Leaves modal and modem alone, so a text shown while dialling keeps the stop picture in use.
void TFormCon::Text(const QString& _Text) {
    emit SceneStarted("Text", _Text);
    m_Player.Play(slowtext(-1, TextY, _Text, true));
}

// Centres the text both ways and clears only the text's own box, not the whole band.
void TFormCon::Text2(const QString& _Text) {
    m_Player.Play(slowtext(-1, -1, _Text, false));
}

void TFormCon::ShowUSB() {
    emit SceneStarted("USB", {});
    PlaySuccess("USB", &m_imUSB);
}

void TFormCon::ShowModem() {
    emit SceneStarted("Modem", {});
    PlaySuccess("Modem", &m_imModem);
}

void TFormCon::ShowDisconnected(const QString& _Message) {
    emit SceneStarted("Disconnected", _Message);
    PlayFailure("Disconnected", nullptr, _Message);
}

void TFormCon::ShowUSBDisconnected(const QString& _Message) {
    emit SceneStarted("USBDisconnected", _Message);
    PlayFailure("USBDisconnected", &m_imUSB, _Message);
}

void TFormCon::ShowModemDisconnected(const QString& _Message) {
    emit SceneStarted("ModemDisconnected", _Message);
    PlayFailure("ModemDisconnected", &m_imModem, _Message);
}

// Turns false a step before the window hides, so a finished scene may still be visible.
bool TFormCon::IsPlaying() const {
    return modal;
}

// A factor of 10 brings the dash tick from 800 to 80 ms. Factors below 1 count as 1 here, and the
// interval stays at least 1, since a zero timer would fire whenever the event loop is idle.
void TFormCon::SetSpeed(int _Factor) {
    m_Player.SetSpeed(_Factor);
    m_DashTimer.setInterval(std::max(DashTickMs / std::max(_Factor, 1), 1));
}

// Escape arrives here through QDialog, so the same guard as in closeEvent is needed to keep a
// playing scene open.
void TFormCon::reject() {
    if (!modal) {
        m_Player.Stop();
        QDialog::reject();
    }
}

void TFormCon::closeEvent(QCloseEvent* _Event) {
    if (modal) {
        _Event->ignore();
        return;
    }
    m_Player.Stop();
    QDialog::closeEvent(_Event);
}

void TFormCon::keyPressEvent(QKeyEvent* _Event) {
    if (_Event->key() == Qt::Key_S && _Event->modifiers() == Qt::ControlModifier) {
        emit StateFormRequested();
        return;
    }
    const bool pressKey =
        _Event->key() == Qt::Key_Space || _Event->key() == Qt::Key_Return || _Event->key() == Qt::Key_Enter;
    if (modem && pressKey && _Event->modifiers() == Qt::NoModifier) {
        StopDialing(); // the stop picture's keyboard use
        return;
    }
    QDialog::keyPressEvent(_Event);
}

// modem is cleared before the scene is played, so from here on EndDialing does nothing and cannot
// cut the success scene short.
void TFormCon::PlaySuccess(const QString& _Scene, const QPixmap* _Picture) {
    show();
    modal = true;
    modem = false;
    TScene scene = Connected(_Picture);
    // The window is hidden before SceneEnded goes out, so a receiver finds it gone and IsPlaying
    // false. The name is captured by value because the step runs after this method has returned.
    scene.push_back({[this, _Scene] {
                         modal = false;
                         m_DashTimer.stop();
                         hide();
                         emit SceneEnded(_Scene);
                     },
                     0});
    m_Player.Play(std::move(scene));
}

void TFormCon::PlayFailure(const QString& _Scene, const QPixmap* _Picture, const QString& _Message) {
    show();
    modal = true;
    modem = false; // the dialling scene is over
    TScene scene = Disconnected(_Picture, _Message);
    // From this step on the user may close the window, before the last step hides it.
    scene.push_back({[this] { modal = false; }, 1000});
    scene.push_back({[this, _Scene] {
                         hide();
                         emit SceneEnded(_Scene);
                     },
                     0});
    m_Player.Play(std::move(scene));
}

// The picture is captured as a pointer and used when the steps run, so it must outlive the scene;
// the callers pass the address of a member.
TScene TFormCon::Connected(const QPixmap* _Picture) {
    TScene scene;
    scene.push_back({[this] {
                         m_DashTimer.stop();
                         PaintBackground();
                     },
                     0});
    double length = 0;
    double step = 5.5;
    // The half length grows in shrinking steps: 0, 5.5, 10.7, 15.6, drawn as 0, 6, 11 and 16. The
    // step stops shrinking once it is 1 or less; without that limit the lengths would approach
    // about 97 and never reach 105, and the loop would not end.
    while (length < ArrowHalfLength) {
        const int halfLength = int(std::lround(length));
        scene.push_back(
            {[this, halfLength, _Picture] { DrawArrow(halfLength, SuccessArrowColour, _Picture); }, StepMs});
        length += step;
        if (step > 1) {
            step /= 1.06;
        }
    }
    Append(scene, slowtext(-1, TextY, ContainerText("TXT_MODULE_CONNECTED"), true));
    scene.push_back({[this] { modal = false; }, 1500});
    return scene;
}

// The first step clears what dialling left and draws the arrow at full length at once. The message
// follows, then two strokes that cross over the arrow's centre, the second a little slower.
// _Picture may be null, which leaves the arrow bare.
TScene TFormCon::Disconnected(const QPixmap* _Picture, const QString& _Message) {
    TScene scene;
    scene.push_back({[this, _Picture] {
                         // Cleared before the message's steps run, because they redraw the stop
                         // picture while modem is set.
                         modem = false;
                         PaintBackground();
                         m_DashTimer.stop();
                         DrawArrow(ArrowHalfLength, FailureArrowColour, _Picture);
                     },
                     0});
    Append(scene, slowtext(-1, TextY, _Message, true));
    const QPoint centre = ArrowCentre;
    Append(scene, slowline(centre + QPoint(-25, -35), centre + QPoint(25, 35), CrossOutline, CrossFill, 5,
                           0.0085, true));
    Append(scene, slowline(centre + QPoint(25, -35), centre + QPoint(-25, 35), CrossOutline, CrossFill, 5,
                           0.0075, true));
    return scene;
}

// Dash 0 covers x 155 to 169 and dash 6 covers 395 to 409, five rows high around DashY. It does
// not flush, so the caller does that once after painting all dashes.
void TFormCon::Vonal(int _Index, const QColor& _Color) {
    QPainter painter(&m_Surface->Canvas());
    painter.fillRect(QRect(155 + 40 * _Index, DashY - 2, 15, 5), _Color);
}

void TFormCon::BalraNyil(QPainter& _Painter, int _X, int _Y) {
    const QPoint tip(_X - 26, _Y);
    _Painter.drawLine(QPoint(_X, _Y), tip);
    _Painter.drawLine(tip, tip + QPoint(13, -13));
    _Painter.drawLine(tip, tip + QPoint(13, 13));
}

void TFormCon::JobbraNyil(QPainter& _Painter, int _X, int _Y) {
    const QPoint tip(_X + 26, _Y);
    _Painter.drawLine(QPoint(_X, _Y), tip);
    _Painter.drawLine(tip, tip + QPoint(-13, -13));
    _Painter.drawLine(tip, tip + QPoint(-13, 13));
}

// Draws with the painter's current pen. The white box first removes the previous, shorter arrow;
// its margins of 32 and 19 hold the heads, which reach 26 and 13, plus half the pen's width.
void TFormCon::KettosNyil(QPainter& _Painter, int _X, int _Y, int _HalfLength) {
    _Painter.fillRect(QRect(QPoint(_X - _HalfLength - 32, _Y - 19), QPoint(_X + _HalfLength + 32, _Y + 19)),
                      Qt::white);
    int distance = 0;
    // Lays pairs of short lines every 20 pixels outwards: one pair at half length 0, six at 105,
    // for distances 0 to 100.
    do {
        _Painter.drawLine(_X - distance - 5, _Y, _X - distance - 12, _Y);
        _Painter.drawLine(_X + distance + 5, _Y, _X + distance + 12, _Y);
        distance += 20;
    } while (distance < _HalfLength);
    BalraNyil(_Painter, _X - _HalfLength, _Y);
    JobbraNyil(_Painter, _X + _HalfLength, _Y);
}

// Position -1 centres the text on that axis. Size and place are worked out now, with the canvas's
// own metrics so that they match the later drawing, while modem is read only when the step runs.
TScene TFormCon::slowtext(int _X, int _Y, const QString& _Text, bool _Clear) {
    const QFont font = TextFont();
    const QFontMetrics metrics(font, &m_Surface->Canvas());
    const int width = metrics.horizontalAdvance(_Text);
    const int height = metrics.height();
    const int x = _X == -1 ? (ClientWidth - width) / 2 : _X;
    const int y = _Y == -1 ? (ClientHeight - height) / 2 : _Y;
    TScene scene;
    // The picture is named by the text drawn on it, so that a screen reader tells what it says.
    scene.push_back({[this, _Text] { m_Surface->setAccessibleName(_Text); }, 0});
    if (_Clear) {
        // Clears the full window width, as an earlier text may have been wider than this one. The
        // band can cut into the stop picture, which is therefore drawn again while dialling.
        scene.push_back({[this, y, height] {
                             {
                                 QPainter painter(&m_Surface->Canvas());
                                 painter.fillRect(QRect(0, y, ClientWidth, height), Qt::white);
                             }
                             if (modem) {
                                 DrawStopPicture();
                             }
                         },
                         0});
    }
    double fraction = 0;
    double increment = 0.01;
    // The uncovered part grows faster and faster: 0, 0.01, 0.021 and so on, in 28 steps. Going on
    // to 1.1 matters: the fractions jump from 0.93 to 1.03, so a limit of 1 would leave the end of
    // the text covered.
    do {
        const int covered = x + int(fraction * width);
        scene.push_back({[this, font, _Text, x, y, width, height, covered] {
                             QPainter painter(&m_Surface->Canvas());
                             painter.setRenderHint(QPainter::TextAntialiasing);
                             painter.setFont(font);
                             painter.setPen(Qt::black);
                             const QRect box(x, y, width, height);
                             painter.fillRect(box, Qt::white);
                             painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, _Text);
                             // The whole text is drawn in each step and its right part painted
                             // over, which uncovers it from left to right.
                             painter.fillRect(QRect(QPoint(covered, y), QPoint(x + width, y + height - 1)),
                                              Qt::white);
                             painter.end();
                             m_Surface->Flush();
                         },
                         StepMs});
        fraction += increment;
        increment *= 1.09;
    } while (fraction < 1.1);
    return scene;
}

// Each step adds a circle without erasing the earlier ones, so they merge into a stroke that ends
// just short of _To. At speed 0.0085 the first stroke of the cross starts at (254, 69), and its
// second circle, 0.085 along, lies at (258, 75).
TScene TFormCon::slowline(QPoint _From, QPoint _To, const QColor& _Outline, const QColor& _Fill, int _Radius,
                          double _Speed, bool _Slowing) {
    TScene scene;
    double along = 0;
    do {
        const QPoint centre(int(std::lround((1 - along) * _From.x() + along * _To.x())),
                            int(std::lround((1 - along) * _From.y() + along * _To.y())));
        scene.push_back({[this, centre, _Outline, _Fill, _Radius] {
                             QPainter painter(&m_Surface->Canvas());
                             painter.setRenderHint(QPainter::Antialiasing);
                             painter.setPen(QPen(_Outline, 1));
                             painter.setBrush(_Fill);
                             painter.drawEllipse(centre, _Radius, _Radius);
                             painter.end();
                             m_Surface->Flush();
                         },
                         StepMs});
        along += 10 * _Speed;
        // The lower limit lets the loop end: at a starting speed of 0.0075, endless slowing would
        // add up to only about 0.91 of the way.
        if (_Slowing && _Speed > 0.0015) {
            _Speed /= 1.09;
        }
    } while (along < 1);
    return scene;
}

void TFormCon::PaintBackground() {
    QPainter painter(&m_Surface->Canvas());
    painter.drawPixmap(0, 0, m_Background);
    painter.end();
    m_Surface->Flush();
}

void TFormCon::DrawArrow(int _HalfLength, const QColor& _Color, const QPixmap* _Picture) {
    QPainter painter(&m_Surface->Canvas());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(_Color, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    KettosNyil(painter, ArrowCentre.x(), ArrowCentre.y(), _HalfLength);
    if (_Picture) {
        // The size in logical pixels is needed for centring: at a pixel ratio of 2, a pixmap 96
        // pixels wide takes up only 48 here.
        const QSize size = _Picture->deviceIndependentSize().toSize();
        painter.drawPixmap(ArrowCentre - QPoint(size.width() / 2, size.height() / 2), *_Picture);
    }
    painter.end();
    m_Surface->Flush();
}

void TFormCon::DrawStopPicture() {
    QPainter painter(&m_Surface->Canvas());
    const QSize size = m_imStop.deviceIndependentSize().toSize();
    // Image2MouseDown works out the same corner for its hit test, so the two have to change
    // together.
    painter.drawPixmap(ClientWidth - size.width() - 2, ClientHeight - size.height(), m_imStop);
    painter.end();
    m_Surface->Flush();
}

// Repaints all dashes in the resting colour to put out the last lit one. act runs from 0 to 11 and
// folds back after 6: 7 lights dash 5 and 11 lights dash 1, so the light runs to and fro without
// staying twice at either end.
void TFormCon::DashTimerTick() {
    for (int index = 0; index < DashCount; ++index) {
        Vonal(index, DashColour);
    }
    Vonal(act > 6 ? 12 - act : act, RunningDashColour);
    act = act == 11 ? 0 : act + 1;
    m_Surface->Flush();
}

void TFormCon::Image2MouseDown(QPoint _Position, Qt::MouseButton _Button) {
    const QSize size = m_imStop.deviceIndependentSize().toSize();
    // Two comparisons are enough, as the picture lies in the bottom right corner; the 2 pixels to
    // its right count as a hit too.
    const bool onStop =
        _Position.x() >= ClientWidth - size.width() - 2 && _Position.y() >= ClientHeight - size.height();
    if (_Button == Qt::LeftButton && onStop && modem) {
        StopDialing();
    }
}

// Does nothing once a success or failure scene has taken over. It uses hide(), which passes by the
// closing guards, and emits no SceneEnded.
void TFormCon::EndDialing() {
    if (!modem) {
        return;
    }
    m_Player.Stop();
    m_DashTimer.stop();
    modal = false;
    modem = false;
    hide();
}

void TFormCon::StopDialing() {
    // Ends the scene first, so that a receiver of StopRequested finds the window hidden and
    // IsPlaying false.
    EndDialing();
    emit StopRequested();
}
