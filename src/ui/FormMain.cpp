#include "ui/FormMain.h"

#include "app/ConfigurationFile.h"
#include "business/BusinessFacade.h"
#include "business/RelayTarget.h"
#include "common/CommonMethods.h"
#include "common/LanguageManager.h"
#include "common/TextMessage.h"
#include "connection/ConnectionControl.h"
#include "ui/Branding.h"
#include "ui/ConnectionIcon.h"
#include "ui/ConnectionPage.h"
#include "ui/EventLogPage.h"
#include "ui/FormAPN.h"
#include "ui/FormCon.h"
#include "ui/FormLOGDownload.h"
#include "ui/FormPW.h"
#include "ui/FormProgress.h"
#include "ui/GlobalHotKey.h"
#include "ui/LanguageController.h"
#include "ui/LanguageSelector.h"
#include "ui/Localization.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"
#include "ui/PicturePanel.h"
#include "ui/Pictures.h"
#include "ui/SettingsPage.h"
#include "ui/StateForm.h"
#include "ui/TabOrder.h"
#include "ui/UserPage.h"
#include "ui/WindowGeometry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int BannerHeight = 80;
const QColor WindowColour(236, 233, 216);
constexpr int ConnectingWaitTicks = 10; // of 100 ms

// Being checkable lets the button group in CreatePageButtons show which page is open.
QPushButton* PageButton(const char* _Name, const QString& _Text) {
    auto* button = new QPushButton(_Text);
    button->setObjectName(_Name);
    button->setCheckable(true);
    button->setMinimumHeight(32);
    return button;
}

QWidget* EmptyPage(const char* _Name) {
    auto* page = new QWidget;
    page->setObjectName(_Name);
    return page;
}

} // namespace

TFormMain::TFormMain(TConfigurationFile& _Configuration, TBusinessFacade& _Business,
                     TConnectionControl& _Connection, const QString& _BrandingFile)
    : m_Configuration(_Configuration), m_Business(_Business), m_Connection(_Connection),
      m_RecentRelays(_Configuration) {
    setObjectName("TFormMain");
    setWindowTitle("Brenlo Remoter");
    m_Frame = new QWidget;
    m_Frame->setObjectName("panFrame");
    auto* frameLayout = new QVBoxLayout(m_Frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(CreateBanner());
    lbDemo = new QLabel;
    lbDemo->setObjectName("lbDemo");
    lbDemo->setWordWrap(true);
    lbDemo->setAlignment(Qt::AlignCenter);
    lbDemo->setStyleSheet(
        "QLabel { background: rgb(255, 236, 140); color: black; font-weight: bold; padding: 4px; }");
    lbDemo->hide();
    frameLayout->addWidget(lbDemo);
    frameLayout->addWidget(CreatePageButtons());
    auto* divider = new QFrame;
    divider->setObjectName("divider");
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    frameLayout->addWidget(divider);
    // A screen too small for a page (a high scale on a small screen) scrolls it instead of cutting it off.
    m_PageArea = new QScrollArea;
    m_PageArea->setObjectName("PageArea");
    m_PageArea->setFrameShape(QFrame::NoFrame);
    m_PageArea->setFocusPolicy(Qt::NoFocus); // a stop of its own would show the focus nowhere
    m_PageArea->setWidgetResizable(true);
    m_PageArea->setWidget(CreatePages());
    frameLayout->addWidget(m_PageArea, 1);
    frameLayout->addWidget(CreateBottomBar());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_Frame);
    FitToScreen();
    ReadBranding(_BrandingFile);
    ConnectControls();
    FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::FitToScreen() {
    if (m_SizeRestored) {
        return;
    }
    // The pages' own size decides, not the scroll area's around them.
    const QSize around(sizeHint().width() - m_PageArea->sizeHint().width(),
                       sizeHint().height() - m_PageArea->sizeHint().height());
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent); // room the scroll bars would take
    QSize wanted = QSize(900, 640)
                       .expandedTo(size())
                       .expandedTo(sizeHint())
                       .expandedTo(m_Pages->sizeHint() + around + QSize(2 * bar, 2 * bar));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        wanted = wanted.boundedTo(screen->availableGeometry().size());
    }
    resize(wanted);
}

QWidget* TFormMain::CreateBanner() {
    auto* banner = new QWidget;
    banner->setFixedHeight(BannerHeight);
    imgLogo = new TPicturePanel("imgLogo", Pictures::Banner);
    imConState = new TConnectionIcon;
    auto* layout = new QGridLayout(banner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(imgLogo, 0, 0);
    // Shares grid cell 0,0 with the logo, so the icon lies over the banner's right end; being
    // added later, it is stacked on top.
    layout->addWidget(imConState, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    return banner;
}

QWidget* TFormMain::CreatePageButtons() {
    sbtModemSettings = PageButton("sbtModemSettings", "Kapcsolat beállítások");
    sbtModulSettings = PageButton("sbtModulSettings", "Modul beállítások");
    sbtPhone = PageButton("sbtPhone", "Felhasználó lista");
    sbtLog = PageButton("sbtLog", "Eseménynapló");
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 6, 8, 6);
    // No exclusive button group: in one, Tab would reach only the checked button. SpeedButtonClick keeps
    // one checked.
    for (QPushButton* button : {sbtModemSettings, sbtModulSettings, sbtPhone, sbtLog}) {
        layout->addWidget(button);
    }
    return row;
}

// Also copies the pointers of the download and password buttons out of their pages, so it has to
// run before ConnectControls and EnableDisableConnectionUI, which use them.
QWidget* TFormMain::CreatePages() {
    m_Pages = new QStackedWidget;
    PanHatter = EmptyPage("PanHatter");
    imHatter = new TPicturePanel("imHatter", Pictures::StartPicture);
    auto* hatterLayout = new QVBoxLayout(PanHatter);
    hatterLayout->setContentsMargins(2, 2, 2, 2);
    hatterLayout->addWidget(imHatter);
    PanModemSettings = new TConnectionPage;
    PanModulSettings = new TSettingsPage(*this, m_Business);
    sbtMsDownLoad = PanModulSettings->sbtMsDownLoad;
    sbtChangePW = PanModulSettings->sbtChangePW;
    PanPhone = new TUserPage(*this, m_Business);
    PanLOG = new TEventLogPage(*this, m_Business);
    sbtLogDownload = PanLOG->sbtLogDownload;
    // The casts give the list a single element type, which the range loop needs. PanHatter goes in
    // first, so the start picture is the page shown at the beginning.
    for (QWidget* page :
         {PanHatter, static_cast<QWidget*>(PanModemSettings), static_cast<QWidget*>(PanModulSettings),
          static_cast<QWidget*>(PanPhone), static_cast<QWidget*>(PanLOG)}) {
        m_Pages->addWidget(page);
    }
    return m_Pages;
}

QWidget* TFormMain::CreateBottomBar() {
    auto* bar = new QWidget;
    bar->setObjectName("panBottom");
    lbStatusLine = new QLabel;
    lbStatusLine->setObjectName("lbStatusLine");
    lbStatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_LanguageSelector = new TLanguageSelector;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(lbStatusLine, 1);
    layout->addWidget(m_LanguageSelector);
    return bar;
}

void TFormMain::ConnectControls() {
    TConnectionPage& page = *PanModemSettings;
    // The pages follow the checked state: a click and a screen reader's toggle both set it.
    for (QPushButton* button : {sbtModemSettings, sbtModulSettings, sbtPhone, sbtLog}) {
        connect(button, &QPushButton::toggled, this, [this, button](bool _Checked) {
            if (_Checked) {
                SpeedButtonClick(button);
            } else if (button == m_ActiveSBT) {
                button->setChecked(true); // the page shown stays shown
            }
        });
    }
    connect(page.rbUSB, &QRadioButton::toggled, this, [this](bool _Checked) {
        if (_Checked) {
            rbUSBClick();
        }
    });
    connect(page.rbTCP, &QRadioButton::toggled, this, [this](bool _Checked) {
        if (_Checked) {
            rbUSBClick();
        }
    });
    connect(page.cbAutoUSB, &QCheckBox::toggled, this, &TFormMain::cbAutoUSBClick);
    connect(page.btUSBOpen, &QPushButton::clicked, this, &TFormMain::btUSBOpenClick);
    connect(page.btUSBClose, &QPushButton::clicked, this, &TFormMain::btUSBCloseClick);
    connect(page.btTCPConnect, &QPushButton::clicked, this, &TFormMain::btTCPConnectClick);
    connect(page.btTCPDisconnect, &QPushButton::clicked, this, &TFormMain::btTCPDisconnectClick);
    connect(page.edIP, &QLineEdit::textChanged, this, &TFormMain::edIPChange);
    connect(page.edPort, &QLineEdit::textChanged, this, &TFormMain::edPortChange);
    connect(page.edSIM, &QComboBox::editTextChanged, this, &TFormMain::edSIMChange);
    connect(page.edSIM, &QComboBox::activated, this, &TFormMain::edSIMActivated);
    connect(sbtMsDownLoad, &QPushButton::clicked, this, &TFormMain::sbtMsDownLoadClick);
    connect(sbtChangePW, &QPushButton::clicked, this, &TFormMain::btChangePWClick);
    connect(this, &TFormMain::SettingsDownloaded, PanModulSettings, &TSettingsPage::TakeDownload);
    connect(this, &TFormMain::SettingsUploaded, PanModulSettings, &TSettingsPage::ShowUploadResult);
    connect(this, &TFormMain::UsersDownloaded, PanPhone, &TUserPage::TelDownloaded);
    connect(this, &TFormMain::UsersUploaded, PanPhone, &TUserPage::ShowUploadResult);
    connect(this, &TFormMain::EventsDownloaded, PanLOG, &TEventLogPage::LogDownloaded);
    connect(imConState, &TConnectionIcon::MagnifierClicked, this, &TFormMain::imConStateMagnifierClick);
    connect(imConState, &TConnectionIcon::DisconnectClicked, this, &TFormMain::imConStateDisconnectClick);
    m_tmrStatus.setInterval(StatusInterval);
    connect(&m_tmrStatus, &QTimer::timeout, this, &TFormMain::tmrStatusTimer);
    m_ConnectingWait.setInterval(StatusInterval);
    connect(&m_ConnectingWait, &QTimer::timeout, this, [this] {
        if (m_Connection.Connecting() && ++m_ConnectingWaitTicks < ConnectingWaitTicks) {
            return;
        }
        m_ConnectingWait.stop();
        std::exchange(m_AfterConnecting, nullptr)();
    });
}

void TFormMain::FormCreate() {
    m_InitPhase = true;
    // A file the program cannot read is kept aside before anything reads it or writes over it.
    m_DamagedConfiguration = m_Configuration.SetDamagedFileAside();
    m_Configuration.CheckIniFile();
    m_CurrentOperation = otNone;
    m_LastConnected = false;
    m_LastConnecting = false;
    m_ActiveSBT = nullptr;
    m_OnClose = false;
    // The core keeps them off; the windows back the module's data up before every write.
    m_Business.SetBackupBeforeWrite(true);
    PanModemSettings->rbUSB->setChecked(true);
    std::string autoUSB = "True"; // also without a configuration file
    m_Configuration.LoadSettingValue("USB", "Auto", autoUSB, "True");
    PanModemSettings->cbAutoUSB->setChecked(
        QString::fromStdString(autoUSB).compare("true", Qt::CaseInsensitive) == 0);
    m_tmrStatus.start();
}

void TFormMain::ReadBranding(const QString& _BrandingFile) {
    const TBranding branding = TBranding::Read(_BrandingFile);
    imgLogo->SetImage(branding.Banner);
    imHatter->SetImage(branding.StartPicture);
}

void TFormMain::AttachWindows(TFormCon* _FormCon, TStateForm* _StateForm, TFormLOGDownload* _FormLOGDownload,
                              TFormProgress* _FormProgress, TFormPW* _FormPW, TFormAPN* _FormAPN) {
    m_FormCon = _FormCon;
    m_StateForm = _StateForm;
    m_FormLOGDownload = _FormLOGDownload;
    PanLOG->AttachLogDownload(m_FormLOGDownload);
    m_FormProgress = _FormProgress;
    m_FormPW = _FormPW;
    m_FormAPN = _FormAPN;
    PanModulSettings->AttachAPN(m_FormAPN);
    m_FormAPN->SetStopPending([this] { return m_doSTOP; });
    connect(m_FormAPN, &TFormAPN::WriteRequested, this, [this] { PanModulSettings->AskToWrite(true); });
    connect(m_FormCon, &TFormCon::StopRequested, this, &TFormMain::DisconnectModul);
    connect(m_FormProgress, &TFormProgress::StopClicked, this, [this] { m_doSTOP = true; });
    connect(m_FormPW, &QDialog::accepted, this, [this] {
        const std::string current = PanModemSettings->edTCPPassword->text().toStdString();
        const std::string fresh = m_FormPW->Password().toStdString();
        BeginOperation(otChangePassword, [this, current, fresh] {
            m_Business.ChangeCurrentPassword("REMOTER", current, fresh);
        });
    });
}

void TFormMain::DoAfterCreate() {
    InitLocalization(m_Configuration);
    connect(TLanguageController::Of(this), &TLanguageController::LanguageChanged, this, &TFormMain::Retext);
    m_StateShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_S), this);
    m_StateShortcut->setObjectName("hkStateForm");
    m_StateShortcut->setContext(Qt::ApplicationShortcut);
    connect(m_StateShortcut, &QShortcut::activated, this, &TFormMain::WMHotKey);
    // From the other programs too, where the desktop lets the program have the key.
    connect(new TGlobalHotKey(this), &TGlobalHotKey::Activated, this, &TFormMain::WMHotKey);
    setWindowTitle(Caption());
    ColourWindow();
    ConnectionIcon(0);
    m_Pages->setCurrentWidget(PanHatter);
    m_ActiveSBT = nullptr;
    m_InitPhase = false;
    ApplyLocalization();
    SetConState();
    if (m_Configuration.Exists()) {
        LoadRelayFields();
    }
    FillRecentRelays();
    SetTabOrder({sbtModemSettings, sbtModulSettings, sbtPhone, sbtLog, m_Pages, m_LanguageSelector});
    m_SizeRestored = WindowGeometry::Restore(*this, m_Configuration);
    if (m_SizeRestored) {
        // After the fitting that the language's texts asked for, which is queued already.
        QTimer::singleShot(0, this, [this] { m_SizeRestored = false; });
    }
    if (const std::optional<TTextMessage> damaged = std::exchange(m_DamagedConfiguration, std::nullopt)) {
        ShowMyMessageDlg(QString::fromStdString(RenderMessage(*damaged)), QMessageBox::Warning,
                         QMessageBox::Ok, {MainTexts::Constant("OK")}, Caption());
    }
}

void TFormMain::SetSpeed(int _Factor) {
    const int factor = std::max(_Factor, 1);
    m_tmrStatus.setInterval(std::max(StatusInterval / factor, 1));
    // At least two passes of the status timer, so that a finished operation's full bar is seen.
    m_ProgressLinger = std::max(ProgressLinger / factor, 2 * m_tmrStatus.interval());
    m_FailureLinger = std::max(FailureLinger / factor, 2 * m_tmrStatus.interval());
    if (m_FormCon) {
        m_FormCon->SetSpeed(factor);
    }
}

void TFormMain::ShowDemoMode() {
    m_DemoMode = true;
    lbDemo->setText(MainTexts::Container("TXT_DEMO_BANNER"));
    lbDemo->show();
    setWindowTitle(Caption());
}

QString TFormMain::Caption() const {
    const QString caption = MainTexts::Container("CAPTION_STR");
    return m_DemoMode ? MainTexts::Container("TXT_DEMO_CAPTION").arg(caption) : caption;
}

// Child widgets take these colours over from the window, and TFormLOGDownload copies the palette
// of its parent each time it is shown. Input fields keep their own background, as the Base colour
// is not touched.
void TFormMain::ColourWindow() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowColour);
    palette.setColor(QPalette::Button, WindowColour);
    setPalette(palette);
    setAutoFillBackground(true);
}

// The three values are read before a field is filled, because setting a field runs its change
// handler, which writes the text back to the configuration.
void TFormMain::LoadRelayFields() {
    TConnectionPage& page = *PanModemSettings;
    std::string server;
    std::string port;
    std::string sim;
    m_Configuration.LoadSettingValue("TCP", "Server", server, "");
    m_Configuration.LoadSettingValue("TCP", "Port", port, "2016");
    m_Configuration.LoadSettingValue("TCP", "SIM", sim, "");
    // An empty address (the seed's) keeps the default relay server.
    if (!server.empty()) {
        page.edIP->setText(QString::fromStdString(server));
    }
    page.edPort->setText(QString::fromStdString(port));
    page.edSIM->setEditText(QString::fromStdString(sim));
    m_Configuration.LoadWorkDirectory();
}

QString TFormMain::WorkDirectory() const {
    return QString::fromStdString(m_Configuration.WorkDirectory());
}

void TFormMain::SetWorkDirectory(const QString& _Folder) {
    m_Configuration.SetWorkDirectory(_Folder.toStdString());
}

// Null while the start picture is shown, that is, until a page button has been pressed.
QWidget* TFormMain::ActivePage() const {
    return m_ActiveSBT ? m_Pages->currentWidget() : nullptr;
}

void TFormMain::closeEvent(QCloseEvent* _Event) {
    m_OnClose = true;
    WindowGeometry::Save(*this, m_Configuration);
    m_tmrStatus.stop();
    m_ConnectingWait.stop();
    imConState->ConnectionIcon(0);
    for (QWidget* window : {static_cast<QWidget*>(m_FormCon), static_cast<QWidget*>(m_StateForm),
                            static_cast<QWidget*>(m_FormLOGDownload), static_cast<QWidget*>(m_FormProgress),
                            static_cast<QWidget*>(m_FormPW), static_cast<QWidget*>(m_FormAPN)}) {
        if (window) {
            window->hide();
        }
    }
    _Event->accept();
}

void TFormMain::Retext() {
    setWindowTitle(Caption());
    lbDemo->setText(MainTexts::Container("TXT_DEMO_BANNER"));
    PanModemSettings->Retext();
    PanModulSettings->Retext();
    PanPhone->Retext();
    PanLOG->Retext();
    SetConState();
    if (m_StatusText) {
        lbStatusLine->setText(m_StatusText());
    }
    // Longer texts may want a wider window: measured once the layouts have taken the new texts in.
    QTimer::singleShot(0, this, &TFormMain::FitToScreen);
}

void TFormMain::SpeedButtonClick(QPushButton* _Button) {
    // The focus goes to the button, so that the page's pending edit is committed and the next Tab starts
    // from the page buttons.
    _Button->setFocus(Qt::OtherFocusReason);
    _Button->setChecked(true);
    if (_Button == m_ActiveSBT) {
        return;
    }
    QWidget* page = _Button == sbtModemSettings   ? static_cast<QWidget*>(PanModemSettings)
                    : _Button == sbtModulSettings ? PanModulSettings
                    : _Button == sbtPhone         ? static_cast<QWidget*>(PanPhone)
                                                  : PanLOG;
    m_Pages->setCurrentWidget(page);
    m_ActiveSBT = _Button;
    for (QPushButton* button : {sbtModemSettings, sbtModulSettings, sbtPhone, sbtLog}) {
        if (button != _Button) {
            button->setChecked(false);
        }
    }
}

void TFormMain::EnableDisableConnectionUI() {
    TConnectionControl* manager = &m_Connection;
    TConnectionPage& page = *PanModemSettings;
    const bool connected = manager->Connected();
    const bool connecting = manager->Connecting();
    const bool usb = page.rbUSB->isChecked();
    const bool tcp = page.rbTCP->isChecked();
    const bool autoUSB = page.cbAutoUSB->isChecked();
    page.rbUSB->setEnabled(!connected);
    page.rbTCP->setEnabled(!connected);
    page.btUSBOpen->setEnabled(usb && !(autoUSB || connected || connecting));
    page.btUSBClose->setEnabled(usb && !(autoUSB || page.btUSBOpen->isEnabled()));
    page.cbAutoUSB->setEnabled(usb && !page.btUSBClose->isEnabled());
    page.btTCPConnect->setEnabled(tcp && !connected && !connecting);
    page.btTCPDisconnect->setEnabled(tcp && !page.btTCPConnect->isEnabled());
    const bool relayFields = tcp && !connected;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             page.lbIP, page.edIP, page.lbPort, page.edPort, page.lbSIM, page.edSIM, page.lbRelayName,
             page.edRelayName, page.lbTCPPassword, page.edTCPPassword}) {
        widget->setEnabled(relayFields);
    }
    // Every control that reads from the module or writes to it follows the link.
    // The user list's upload also sends the rows typed in before any download: it asks for a link only.
    // None starts while the first download runs under the connection scene.
    const bool moduleFree = connected && !m_DownloadUnderScene;
    for (QPushButton* button :
         {sbtMsDownLoad, sbtLogDownload, PanPhone->sbtTelDownload, PanPhone->sbtTelUpload, sbtChangePW}) {
        button->setEnabled(moduleFree);
    }
    PanModulSettings->sbtMsUpload->setEnabled(moduleFree && m_Business.CanWriteProperties());
    PanPhone->sbtTelLoad->setEnabled(!connected || manager->ConnectionMode() == cmUSB);
    if (m_FormAPN) {
        m_FormAPN->sbtDownload->setEnabled(connected);
    }
    if (m_StateForm) {
        m_StateForm->FollowModule(m_Business.ModuleReady());
    }
}

void TFormMain::ConnectionIcon(int _Index) {
    imConState->ConnectionIcon(_Index);
    SetConState();
}

// The icon index selects the text: 0 no connection, 1 USB, 2 modem. It has to stay in this range,
// and a new icon needs a key at the same position.
void TFormMain::SetConState() {
    static constexpr const char* Keys[] = {"TXT_NO_CONNECTION", "TXT_USB_CONNECTED", "TXT_MODEM_CONNECTED"};
    imConState->SetConState(MainTexts::Container(Keys[imConState->IconIndex()]));
}

void TFormMain::rbUSBClick() {
    TConnectionControl* manager = &m_Connection;
    const bool usb = PanModemSettings->rbUSB->isChecked();
    // An attempt of the other way ends with the choice: the automatic connection's wait for a USB module
    // never holds the relay server's fields and buttons, nor a relay attempt the USB ones.
    if (manager->Connecting() && !manager->Connected()) {
        manager->Disconnect();
    }
    manager->SetConnectionMode(usb ? cmUSB : cmTCP);
    // Back on USB, the automatic connection waits for a module again.
    if (usb && PanModemSettings->cbAutoUSB->isChecked() && !manager->Connected()) {
        manager->Connect();
    }
    EnableDisableConnectionUI();
}

void TFormMain::cbAutoUSBClick() {
    TConnectionPage& page = *PanModemSettings;
    if (page.cbAutoUSB->isChecked()) {
        page.btUSBOpen->setEnabled(false);
        page.btUSBClose->setEnabled(false);
        m_Configuration.SaveSettingValue("USB", "Auto", "True");
        m_Connection.Connect();
    } else {
        page.btUSBOpen->setEnabled(true);
        page.btUSBClose->setEnabled(false);
        m_Configuration.SaveSettingValue("USB", "Auto", "False");
        m_Connection.Disconnect();
    }
}

void TFormMain::AfterConnectingEnds(std::function<void()> _Then) {
    TConnectionControl* manager = &m_Connection;
    if (!manager->Connecting()) {
        _Then();
        return;
    }
    manager->Disconnect();
    m_AfterConnecting = std::move(_Then);
    m_ConnectingWaitTicks = 0;
    m_ConnectingWait.start();
}

void TFormMain::btUSBOpenClick() {
    AfterConnectingEnds([this] {
        m_Connection.SetConnectionMode(cmUSB);
        m_Connection.Connect();
    });
}

void TFormMain::btUSBCloseClick() {
    m_Connection.Disconnect();
    PanModemSettings->cbAutoUSB->setChecked(false);
}

void TFormMain::btTCPConnectClick() {
    TConnectionPage& page = *PanModemSettings;
    const TRelayTarget target(page.edIP->text().toStdString(), page.edPort->text().toStdString(),
                              page.edSIM->currentText().toStdString());
    if (const std::vector<TRelayTarget::TFault> faults = target.Check(); !faults.empty()) {
        QStringList lines;
        for (const TRelayTarget::TFault& fault : faults) {
            lines << QString::fromStdString(RenderMessage(fault.Message));
        }
        QWidget* field = faults.front().Field == TRelayTarget::rfServer ? static_cast<QWidget*>(page.edIP)
                         : faults.front().Field == TRelayTarget::rfPort ? static_cast<QWidget*>(page.edPort)
                                                                        : page.edSIM;
        field->setFocus();
        ShowMyMessageDlg(lines.join("\n"), QMessageBox::Critical, QMessageBox::Ok,
                         {MainTexts::Constant("OK")}, MainTexts::Container("TXT_ERROR_TITLE"));
        return;
    }
    TConnectorConfig config;
    config.ServerAddress = target.ServerAddress();
    config.ServerPort = *target.Port();
    config.UserName = "REMOTER";
    config.Password = page.edTCPPassword->text().toStdString();
    config.SimIdentifier = target.SimIdentifier();
    m_PendingRelay = TRecentRelay{config.ServerAddress, std::to_string(*target.Port()), config.SimIdentifier,
                                  page.edRelayName->text().trimmed().toStdString()};
    AfterConnectingEnds([this, config] {
        m_Connection.SetConnectionMode(cmTCP);
        m_Connection.Connect(config);
    });
}

void TFormMain::btTCPDisconnectClick() {
    m_Connection.Disconnect();
}

void TFormMain::DisconnectModul() {
    m_doSTOP = true;
    m_FormProgress->hide();
    if (m_FormPW->isVisible()) {
        m_FormPW->reject();
    }
    TConnectionPage& page = *PanModemSettings;
    if (page.btTCPDisconnect->isEnabled()) {
        page.btTCPDisconnect->click();
    } else if (page.btUSBClose->isEnabled()) {
        page.btUSBClose->click();
    } else if (page.rbUSB->isChecked() && page.cbAutoUSB->isChecked()) {
        // The automatic connection has no disconnect button: stopping its wait switches it off.
        btUSBCloseClick();
    }
    BringToFront();
    activateWindow();
}

// Its dialogs stay above it, also where no window manager keeps a dialog over its window.
void TFormMain::BringToFront() {
    raise();
    for (QWidget* dialog : {static_cast<QWidget*>(m_FormCon), static_cast<QWidget*>(m_FormProgress),
                            static_cast<QWidget*>(m_StateForm)}) {
        if (dialog->isVisible()) {
            dialog->raise();
        }
    }
    // A message box that waits for an answer stays on top and takes the first click.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != this && box->isVisible()) {
        box->raise();
        box->activateWindow();
    }
}

void TFormMain::btChangePWClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    m_FormPW->SetPrompt(MainTexts::Container("TXT_ENTER_NEW_PASSWORD"));
    m_FormPW->open();
}

// Saves on every change of the text, including those made by the program, so the address is kept
// even without a connection attempt. The port and the SIM are handled alike.
void TFormMain::edIPChange() {
    m_Configuration.SaveSettingValue("TCP", "Server", PanModemSettings->edIP->text().toStdString());
}

void TFormMain::edPortChange() {
    m_Configuration.SaveSettingValue("TCP", "Port", PanModemSettings->edPort->text().toStdString());
}

void TFormMain::edSIMChange() {
    m_Configuration.SaveSettingValue("TCP", "SIM", PanModemSettings->edSIM->currentText().toStdString());
}

void TFormMain::FillRecentRelays() {
    QComboBox& combo = *PanModemSettings->edSIM;
    const QString typed = combo.currentText();
    // Without the blocker, clearing and filling the box would run edSIMChange and overwrite the
    // saved SIM with an empty text or a list entry.
    const QSignalBlocker blocker(combo);
    combo.clear();
    for (const TRecentRelay& relay : m_RecentRelays.Load()) {
        QString text = QString::fromStdString(relay.SimIdentifier) + "  " +
                       QString::fromStdString(relay.Server + ":" + relay.Port);
        if (!relay.Name.empty()) {
            text = QString::fromStdString(relay.Name) + "  " + text;
        }
        // The label is for reading; the four values travel beside it in the order server, port,
        // SIM, name, which edSIMActivated relies on.
        combo.addItem(text,
                      QStringList{QString::fromStdString(relay.Server), QString::fromStdString(relay.Port),
                                  QString::fromStdString(relay.SimIdentifier),
                                  QString::fromStdString(relay.Name)});
    }
    // The first item added to an empty box becomes the current one and puts its label in the edit
    // field. Resetting the index clears that, so the typed text has to be restored after it.
    combo.setCurrentIndex(-1);
    combo.setEditText(typed);
}

void TFormMain::edSIMActivated(int _Index) {
    TConnectionPage& page = *PanModemSettings;
    const QStringList relay = page.edSIM->itemData(_Index).toStringList();
    // An entry without stored data gives an empty list and leaves the fields as they are.
    if (relay.size() != 4) {
        return;
    }
    page.edIP->setText(relay[0]);
    page.edPort->setText(relay[1]);
    page.edRelayName->setText(relay[3]);
    // Choosing an entry has put its whole label in the box; this replaces it with the bare SIM,
    // which edSIMChange then saves.
    page.edSIM->setEditText(relay[2]);
}

void TFormMain::sbtMsDownLoadClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // While a stop is pending no new download is started.
    if (m_doSTOP) {
        return;
    }
    BeginOperation(otReadProperties, [this] { m_Business.Read(dtProperties); });
}

// The texts are refreshed before the window appears, so it does not open with old ones.
void TFormMain::imConStateMagnifierClick() {
    m_StateForm->SetStatusTexts();
    m_StateForm->show();
    m_StateForm->raise();
}

void TFormMain::imConStateDisconnectClick() {
    ShowMyMessageDlg(MainTexts::Container("TXT_DISCONNECT_QUESTION"), QMessageBox::Question,
                     QMessageBox::Yes | QMessageBox::No,
                     {MainTexts::Constant("Yes"), MainTexts::Constant("No")}, MainTexts::Constant("Question"),
                     [this](int _Answer) {
                         if (_Answer == mrYes) {
                             btUSBCloseClick();
                         }
                     });
}

// Unlike the magnifier click, this activates the window too, because the key may come while
// another window of the program has the focus.
void TFormMain::WMHotKey() {
    m_StateForm->show();
    m_StateForm->raise();
    m_StateForm->activateWindow();
}
