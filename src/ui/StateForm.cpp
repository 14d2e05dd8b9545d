/*
 * Shows the module's live state and log lines in a dialog of fixed size and passes a few requests
 * back to it. The constructor builds the controls and starts a 100 ms timer, which takes status
 * records and log lines from the business facade whether or not the window is visible. A status
 * record goes into m_Status first and the labels are then written from there, so a change of
 * language can write the texts again without asking the module. The buttons work the other way,
 * asking the facade for a status or a clock setting; new state still comes in through the timer.
 */
#include "ui/StateForm.h"

#include "app/StartupSequence.h"
#include "business/BusinessFacade.h"
#include "common/LanguageManager.h"
#include "common/Logger.h"
#include "common/TextMessage.h"
#include "connection/ConnectionControl.h"
#include "ui/DoubleClickButton.h"
#include "ui/FocusFrame.h"
#include "ui/LanguageController.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/Pictures.h"
#include "ui/TabOrder.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <chrono>

namespace {

// Two sheets, one over the other: the copy picture.
QPixmap CopyPicture(int _Size) {
    QPixmap picture(_Size, _Size);
    // A new pixmap holds undefined pixels, so it is cleared before the painter draws on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // For the 16 px the copy button asks for, a sheet is 16 * 2 / 3 = 10 px and the second one
    // starts at 16 - 10 - 1 = 5. An outline drawn with a 1 px pen covers one pixel more than the
    // size given, so it ends on pixel 15, the last; without the - 1 its right and bottom edges
    // would be cut off.
    const int sheet = _Size * 2 / 3;
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, sheet, sheet);
    painter.drawRect(_Size - sheet - 1, _Size - sheet - 1, sheet, sheet);
    return picture;
}

// The controls are placed by these pixel values, without a layout, so a longer text does not widen
// its control. A change here must keep the columns apart: the log view ends at 8 + (388 - 16) =
// 380, the captions start at 388 and end at 496, the panels start at 500.
constexpr int ClientWidth = 705;
constexpr int ClientHeight = 341;
constexpr int Margin = 8;
constexpr int BoxTop = 8;
constexpr int BoxWidth = 107;
constexpr int BoxHeight = 72;
constexpr int BoxTitleHeight = 22;
constexpr int ColumnLeft =
    388; // the captions and panels at the right of the log view; room for "Module version:"
constexpr int PanelLeft = 500;
constexpr int PanelHeight = 24;
constexpr int ButtonTop = 305;
constexpr int ButtonHeight = 28;

const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

// Changes one role in a copy of the label's own palette, so its other colours stay as they are.
void SetTextColour(QLabel* _Label, const QColor& _Colour) {
    QPalette palette = _Label->palette();
    palette.setColor(QPalette::WindowText, _Colour);
    _Label->setPalette(palette);
}

QString Constant(const std::string& _Name) {
    return QString::fromStdString(LangConstant(_Name));
}

} // namespace

// The order of the steps matters: CreateButtons connects to MemoState, which CreateValuePanels
// makes, and LanguageChanged and the tab order need the controls to exist. Starting the timer last
// means a tick finds a complete window.
TStateForm::TStateForm(TBusinessFacade& _Business, const TConnectionControl& _Connection, QWidget* _Parent)
    : QDialog(_Parent), m_Business(_Business), m_Connection(_Connection) {
    setObjectName("TStateForm");
    setWindowTitle("A modul állapota");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFixedSize(ClientWidth, ClientHeight);
    CreateStateBoxes();
    CreateValuePanels();
    CreateButtons();
    LanguageChanged();
    // Down the right-hand column as it reads: the SIM identifier's copy button above the clock's.
    SetTabOrder({MemoState, btCopySim, ClockButton, btClearMsg, btnOpenLogDirectory, btnGetStatus, btClose});
    connect(TLanguageController::Of(this), &TLanguageController::LanguageChanged, this,
            &TStateForm::LanguageChanged);

    TimerState = new QTimer(this);
    TimerState->setObjectName("TimerState");
    // A tick takes at most one status record and one log line, so up to ten of each are shown per
    // second; a backlog of 50 log lines takes about five seconds to appear.
    TimerState->setInterval(100);
    connect(TimerState, &QTimer::timeout, this, &TStateForm::TimerStateTimer);
    TimerState->start();
}

// --- Controls ---------------------------------------------------------------------------------------

void TStateForm::CreateStateBoxes() {
    // The inputs are laid out from the left edge, 107 + 8 = 115 px apart: at 8, 123, 238 and 353,
    // the last one ending at 460.
    for (int i = 0; i < 4; ++i) {
        const QString number = QString::number(i + 1);
        m_lbIN[i] = CreateStateBox("panIN" + number, "IN" + number, "lbIN" + number,
                                   Margin + i * (BoxWidth + Margin));
    }
    // The outputs are counted back from the right edge: the first at 705 - 8 - 214 - 8 = 475, the
    // second at 705 - 8 - 107 = 590, ending 8 px before the edge.
    for (int i = 0; i < 2; ++i) {
        const QString number = QString::number(i + 1);
        m_lbREL[i] = CreateStateBox("panREL" + number, "Kimenet " + number, "lbREL" + number,
                                    ClientWidth - Margin - (2 - i) * BoxWidth - (1 - i) * Margin);
    }
}

QLabel* TStateForm::CreateStateBox(const QString& _Name, const QString& _Title, const QString& _LabelName,
                                   int _Left) {
    auto* box = new QFrame(this);
    box->setObjectName(_Name);
    box->setFrameStyle(QFrame::Panel | QFrame::Raised);
    box->setGeometry(_Left, BoxTop, BoxWidth, BoxHeight);

    auto* title = new QLabel(_Title, box);
    title->setObjectName(_Name + "Title");
    title->setFrameStyle(QFrame::Panel | QFrame::Raised);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(2, 2, BoxWidth - 4, BoxTitleHeight);

    auto* label = new QLabel(box);
    label->setObjectName(_LabelName);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(2, BoxTitleHeight + 2, BoxWidth - 4, BoxHeight - BoxTitleHeight - 4);
    // The buddy ties the title to its state label, so that accessibility tools can name the state
    // by its title.
    title->setBuddy(label);
    return label;
}

void TStateForm::CreateValuePanels() {
    // This gives 8 + 72 + 10 = 90. The log view and the first value panel start 18 px lower, at
    // 108, and the pitch of 32 puts the other panels at 140, 172 and 204.
    const int top = BoxTop + BoxHeight + 10;
    lbStateMessages = new QLabel("A modul állapot üzenetei:", this);
    lbStateMessages->setObjectName("lbStateMessages");
    lbStateMessages->setGeometry(Margin, top, ColumnLeft - 2 * Margin, 18);

    MemoState = new QPlainTextEdit(this);
    MemoState->setObjectName("MemoState");
    MemoState->setReadOnly(true);
    // The keyboard's caret shows where the focus is, and selects lines to copy.
    MemoState->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    MemoState->setMaximumBlockCount(LogLineLimit);
    // The height is 305 - 90 - 18 - 8 = 189, so the view ends at 297, one margin above the
    // buttons.
    MemoState->setGeometry(Margin, top + 18, ColumnLeft - 2 * Margin, ButtonTop - top - 18 - Margin);
    lbStateMessages->setBuddy(MemoState);

    const int pitch = PanelHeight + 8;
    panModuleVersion = CreateValuePanel("lbModuleVersion", "Modulverzió:", "panModuleVersion", top + 18);
    pnlSimIdentifier =
        CreateValuePanel("lbSimIdentifier", "SIM azonosító:", "pnlSimIdentifier", top + 18 + pitch);
    // A QLabel has no signal for a double click, so eventFilter watches for it.
    pnlSimIdentifier->installEventFilter(this);
    panClock = CreateValuePanel("lbClock", "Óra:", "panClock", top + 18 + 2 * pitch);
    pnlGSMpower = CreateValuePanel("lbGSMpower", "GSM térerő:", "pnlGSMpower", top + 18 + 3 * pitch);

    const QPixmap clock = Pictures::Clock();
    // On a high-density screen the pixmap can have more pixels than the space it takes in the
    // layout; the sizes below need the latter.
    const QSize clockSize = clock.deviceIndependentSize().toSize();
    // The clock picture sets the module's clock: a double click, Space, Enter or a screen reader's press.
    ClockButton = new TDoubleClickButton(panClock);
    ClockButton->setObjectName("Image1");
    ClockButton->setToolTip("A modul órájának beállítása");
    ClockButton->setIcon(clock);
    ClockButton->setIconSize(clockSize);
    // The button is 2 px larger than the picture on each side, hence the - 2 after centring: a
    // picture 16 px high gives (24 - 16) / 2 - 2 = 2 and a button 20 px high, with 2 px left below
    // it.
    ClockButton->setGeometry(panClock->width() - clockSize.width() - 6,
                             (PanelHeight - clockSize.height()) / 2 - 2, clockSize.width() + 4,
                             clockSize.height() + 4);
    ShowFocusFrame(ClockButton);
    connect(ClockButton, &QToolButton::clicked, this, &TStateForm::ClockButtonClick);
    // The identifier is copied by a double click on it or by this button.
    btCopySim = new QToolButton(pnlSimIdentifier);
    btCopySim->setObjectName("btCopySim");
    btCopySim->setToolTip("SIM azonosító másolása");
    btCopySim->setAutoRaise(true);
    ShowFocusFrame(btCopySim);
    btCopySim->setIcon(CopyPicture(PanelHeight - 8));
    btCopySim->setIconSize(QSize(PanelHeight - 8, PanelHeight - 8));
    btCopySim->setGeometry(pnlSimIdentifier->width() - PanelHeight - 2, 1, PanelHeight, PanelHeight - 2);
    connect(btCopySim, &QToolButton::clicked, this, &TStateForm::pnlSimIdentifierDblClick);
    // The time never runs under the picture.
    panClock->setStyleSheet(QString("QLabel#panClock { padding-right: %1px; }").arg(clockSize.width() + 4));
    // Keeps 24 + 2 = 26 px free at the right, the button's width and the gap beside it. The rule
    // finds the label by its object name, so a new name for the panel must be changed here too.
    pnlSimIdentifier->setStyleSheet(
        QString("QLabel#pnlSimIdentifier { padding-right: %1px; }").arg(PanelHeight + 2));
}

QLabel* TStateForm::CreateValuePanel(const QString& _CaptionName, const QString& _Caption,
                                     const QString& _Name, int _Top) {
    auto* caption = new QLabel(_Caption, this);
    caption->setObjectName(_CaptionName);
    caption->setGeometry(ColumnLeft, _Top, PanelLeft - ColumnLeft - 4, PanelHeight);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* panel = new QLabel(this);
    panel->setObjectName(_Name);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setIndent(4);
    panel->setGeometry(PanelLeft, _Top, ClientWidth - Margin - PanelLeft, PanelHeight);
    caption->setBuddy(panel);
    return panel;
}

void TStateForm::CreateButtons() {
    btClearMsg = CreateButton("btClearMsg", "Üzenetablak törlése", {Margin, ButtonTop, 170, ButtonHeight});
    // Clearing empties the view alone; lines that arrive later are appended as before.
    connect(btClearMsg, &QPushButton::clicked, MemoState, &QPlainTextEdit::clear);
    btnOpenLogDirectory = CreateButton("btnOpenLogDirectory", "Log könyvtár megnyitása",
                                       {Margin + 178, ButtonTop, 200, ButtonHeight});
    connect(btnOpenLogDirectory, &QPushButton::clicked, this, &TStateForm::btnOpenLogDirectoryClick);
    btnGetStatus =
        CreateButton("btnGetStatus", "Állapot lekérdezése", {ColumnLeft, ButtonTop, 160, ButtonHeight});
    connect(btnGetStatus, &QPushButton::clicked, this, &TStateForm::btnGetStatusClick);
    btClose =
        CreateButton("btClose", "Ablak bezárása", {ClientWidth - Margin - 125, ButtonTop, 125, ButtonHeight});
    btClose->setDefault(true);
    connect(btClose, &QPushButton::clicked, this, &QDialog::close);
}

QPushButton* TStateForm::CreateButton(const QString& _Name, const QString& _Text, const QRect& _Geometry) {
    auto* button = new QPushButton(_Text, this);
    button->setObjectName(_Name);
    button->setGeometry(_Geometry);
    // Push buttons in a dialog are auto-default unless told otherwise, and one that got the focus
    // would take the role of default button from btClose.
    button->setAutoDefault(false);
    return button;
}

// --- Texts ------------------------------------------------------------------------------------------

QString TStateForm::GetStatusText(bool _Active) {
    return Constant(_Active ? "Active" : "Inactive");
}

void TStateForm::SetStatusTexts() {
    for (std::size_t i = 0; i < m_lbIN.size(); ++i) {
        // The module's inputs and relays are numbered from 1, the label arrays from 0.
        const TModuleStatus::TInput& input = m_Status.Input(static_cast<int>(i) + 1);
        m_lbIN[i]->setText(GetStatusText(input.Active()));
        // Red marks an input that is active by its contact; one that is active in another way says
        // so in black.
        SetTextColour(m_lbIN[i], input.ActiveByItsContact() ? Red : Black);
    }
    for (std::size_t i = 0; i < m_lbREL.size(); ++i) {
        // A relay whose state is not known is shown as inactive, in black.
        const bool on = m_Status.RelayOn(static_cast<int>(i) + 1).value_or(false);
        m_lbREL[i]->setText(GetStatusText(on));
        SetTextColour(m_lbREL[i], on ? Green : Black);
    }
}

// Builds the name of the language constant from the value: a signal of 12 gives "RssiValue12", so
// a constant must exist for every value that Signal() can return. Without a number, an empty raw
// value gives "RssiValue" and one that is not empty gives "RssiValue0".
QString TStateForm::SignalQualityText() const {
    if (const std::optional<int> signal = m_Status.Signal()) {
        return Constant("RssiValue" + std::to_string(*signal));
    }
    return Constant(m_Status.SignalValue().empty() ? "RssiValue" : "RssiValue0");
}

// Works from m_Status alone, so it can run before the first record has come, as it does in the
// constructor.
void TStateForm::LanguageChanged() {
    SetStatusTexts();
    pnlGSMpower->setText(SignalQualityText());
}

// --- Polling ----------------------------------------------------------------------------------------

void TStateForm::TimerStateTimer() {
    TakeStatusRecord();
    TakeLogLine();
}

void TStateForm::TakeStatusRecord() {
    std::string record;
    if (!m_Business.GetModuleStatus(record)) {
        return;
    }
    // A record that cannot be split into its key and value is dropped here, before it can touch
    // m_Status.
    const auto split = TModuleStatus::Split(record);
    if (!split) {
        return;
    }
    // Apply must come first: ShowValue gets just the key and reads the value back from m_Status,
    // so in the other order the panel would show the previous value.
    m_Status.Apply(record);
    ShowValue(split->first);
    SetStatusTexts();
}

// The panel of the key's value, when it has one.
void TStateForm::ShowValue(const std::string& _Key) {
    // A key without a panel changes nothing here; the state labels are written afterwards by
    // SetStatusTexts, whatever the key was.
    if (_Key == "FWv") {
        panModuleVersion->setText(QString::fromStdString(m_Status.Firmware()));
    } else if (_Key == "RFP") {
        pnlGSMpower->setText(SignalQualityText());
    } else if (_Key == "DID") {
        pnlSimIdentifier->setText(QString::fromStdString(m_Status.SimIdentifier()));
    } else if (_Key == "DTS") {
        panClock->setText(QString::fromStdString(m_Status.Clock()));
    }
}

void TStateForm::TakeLogLine() {
    std::string line;
    if (m_Business.GetModuleLog(line)) {
        // The view keeps the last LogLineLimit lines: appending to a full one drops the first.
        MemoState->appendPlainText(QString::fromStdString(line));
    }
}

// --- Handlers ---------------------------------------------------------------------------------------

void TStateForm::showEvent(QShowEvent* _Event) {
    // Set only here: a connection that changes while the window is open leaves the button as it is.
    btnGetStatus->setEnabled(m_Connection.Connected() && m_Connection.ConnectionMode() == cmTCP);
    QDialog::showEvent(_Event);
}

bool TStateForm::eventFilter(QObject* _Watched, QEvent* _Event) {
    if (_Event->type() == QEvent::MouseButtonDblClick) {
        if (_Watched == pnlSimIdentifier) {
            pnlSimIdentifierDblClick();
        }
    }
    // The double click is not consumed, so the label still gets it after the copy.
    return QDialog::eventFilter(_Watched, _Event);
}

void TStateForm::FollowModule(bool _ModuleReady) {
    ClockButton->setEnabled(_ModuleReady);
}

void TStateForm::btnGetStatusClick() {
    // The button is set when the window is shown; a request made without a link would wait for the next.
    if (m_Connection.Connected()) {
        // Nothing is shown from here: the labels change when the timer takes the records from the
        // facade's queue.
        m_Business.GetStatus();
    }
}

void TStateForm::btnOpenLogDirectoryClick() {
    const QString folder = QString::fromStdString(TStartupSequence::LogFolder());
    // The folder may not exist yet, and a missing one could not be opened.
    QDir().mkpath(folder);
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) {
        return;
    }
    AppLog(ltWarning, "btnOpenLogDirectoryClick (StateForm)",
           "The log folder could not be opened: " + folder.toStdString());
    // Without a file manager the user is told where the folder is, in a text that can be copied.
    const QString path = QDir::toNativeSeparators(folder);
    const QString message = QString::fromStdString(
        RenderMessage(TTextMessage{"TXT_LOG_FOLDER_NO_FILE_MANAGER", {path.toStdString()}}));
    ShowMyMessageDlg(message, QMessageBox::Information, QMessageBox::Ok, {MainTexts::Constant("OK")},
                     MainTexts::Constant("Information"));
    // The message box is not returned, so it is looked up among the visible top-level windows by
    // its exact text. This needs the box to be still open when ShowMyMessageDlg returns.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(window);
            box && box->isVisible() && box->text() == message) {
            box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        }
    }
}

// Serves both the double click and the copy button. It copies what the panel shows, so before an
// identifier has arrived it replaces the clipboard's content with an empty text.
void TStateForm::pnlSimIdentifierDblClick() {
    QGuiApplication::clipboard()->setText(pnlSimIdentifier->text());
}

void TStateForm::ClockButtonClick() {
    // The clock is set as an operation of its own: one that is running is never replaced by it.
    if (!m_Business.ModuleReady() || m_Business.OperationStatus() == osInProgress) {
        return;
    }
    m_Business.SetModuleClock(std::chrono::system_clock::now());
    // Logged once the request is made, so the entry does not tell whether the module's clock was
    // set.
    AppLog(ltEvent, "SyncDateTime", "SIMIID: " + pnlSimIdentifier->text().toStdString());
}
