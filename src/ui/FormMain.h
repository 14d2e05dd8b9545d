#pragma once

#include "app/RecentRelays.h"
#include "business/BusinessRecords.h"
#include "common/TextMessage.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStackedWidget;
class TBusinessFacade;
class TConfigurationFile;
class TConnectionControl;
class TConnectionIcon;
class TLanguageSelector;
class TConnectionPage;
class TFormAPN;
class TFormCon;
class TEventLogPage;
class TFormLOGDownload;
class TFormProgress;
class TFormPW;
class TPicturePanel;
class TSettingsPage;
class TStateForm;
class TUserPage;

// The business-manager operation that the main window has started and waits for.
enum TOperationType {
    otNone,
    otReadProperties,
    otWriteProperties,
    otReadUsers,
    otWriteUsers,
    otReadEvents,
    otChangePassword
};

// The program's main window: the banner with the connection icon, the four page buttons, the start
// picture, the connection page and the pages, the status line and the language selector. It never
// waits for the module: it calls the managers' requests and follows them on its 100 ms status timer.
class TFormMain : public QWidget {
    Q_OBJECT

public:
    TConnectionControl& Connection() const { return m_Connection; }
    static constexpr int StatusInterval = 100; // ms
    static constexpr int ProgressLinger = 700; // ms the progress dialog stays after an operation
    static constexpr int FailureLinger = 3000; // ms a failed operation's red dialog stays, unless closed

    // Creating the window checks the configuration file and may start the automatic USB connection.
    // _BrandingFile: the branding bitmaps' file (TBranding).
    // The start-up sequence hands over the business and connection managers it owns.
    TFormMain(TConfigurationFile& _Configuration, TBusinessFacade& _Business, TConnectionControl& _Connection,
              const QString& _BrandingFile);
    ~TFormMain() override;

    // The windows created after this one (the start-up order), for the status timer and the handlers.
    void AttachWindows(TFormCon* _FormCon, TStateForm* _StateForm, TFormLOGDownload* _FormLOGDownload,
                       TFormProgress* _FormProgress, TFormPW* _FormPW, TFormAPN* _FormAPN);
    // Localisation, the shortcut, the window colour, the start picture page, the relay server's fields.
    void DoAfterCreate();

    TOperationType CurrentOperation() const { return m_CurrentOperation; }
    QString WorkDirectory() const;
    void SetWorkDirectory(const QString& _Folder);
    // Drops the module: the connection dialog's stop picture.
    void DisconnectModul();
    // A stop of the running operation was asked for and has not been taken up yet.
    bool StopPending() const { return m_doSTOP; }
    // Starts a business-manager operation that the status timer follows; the progress dialog shows at
    // once, so an operation that ends before the next tick is still handed to its page.
    void BeginOperation(TOperationType _Operation, const std::function<void()>& _Start);
    // The page shown, nullptr while the start picture is up.
    QWidget* ActivePage() const;
    // The status timer, the connection dialog's scenes and the progress dialog's stay after an operation
    // go _Factor times as fast as the user sees them; 1 unless set.
    void SetSpeed(int _Factor);
    // The module on the USB path is the built-in simulated one: the caption and a banner say so.
    void ShowDemoMode();
    bool DemoMode() const { return m_DemoMode; }

    // The frame's controls, by their names.
    TPicturePanel* imgLogo;
    TConnectionIcon* imConState;
    QPushButton* sbtModemSettings;
    QPushButton* sbtModulSettings;
    QPushButton* sbtPhone;
    QPushButton* sbtLog;
    QWidget* PanHatter;
    TPicturePanel* imHatter;
    TConnectionPage* PanModemSettings;
    TSettingsPage* PanModulSettings;
    QPushButton* sbtMsDownLoad;
    QPushButton* sbtChangePW;
    TUserPage* PanPhone;
    TEventLogPage* PanLOG;
    QPushButton* sbtLogDownload;
    QLabel* lbStatusLine;
    QLabel* lbDemo; // the demo mode's banner, hidden otherwise
    TLanguageSelector* m_LanguageSelector;

signals:
    // A download ended well and its data are to go onto the page (not after a stop).
    void SettingsDownloaded();
    void SettingsUploaded();
    void UsersDownloaded();
    void UsersUploaded();
    void EventsDownloaded();
    // The status timer has taken in the managers' flags, events and progress once more.
    void StatusTaken();

protected:
    void closeEvent(QCloseEvent* _Event) override;

private:
    // Redoes the texts built in code after a change of language.
    void Retext();
    // CAPTION_STR, with the demo mode's note in demo mode.
    QString Caption() const;
    void BringToFront();
    void StartFreshDownload();
    QWidget* CreateBanner();
    QWidget* CreatePageButtons();
    QWidget* CreatePages();
    QWidget* CreateBottomBar();
    void ConnectControls();
    void FormCreate();
    void ReadBranding(const QString& _BrandingFile);
    void ColourWindow();
    // The window's size, within the screen at any scale.
    void FitToScreen();
    void LoadRelayFields();

    void SpeedButtonClick(QPushButton* _Button);
    void EnableDisableConnectionUI();
    void ConnectionIcon(int _Index);
    void SetConState();
    void rbUSBClick();
    void cbAutoUSBClick();
    void btUSBOpenClick();
    void btUSBCloseClick();
    void btTCPConnectClick();
    void btTCPDisconnectClick();
    void btChangePWClick();
    void edIPChange();
    void edPortChange();
    void edSIMChange();
    void edSIMActivated(int _Index);
    void sbtMsDownLoadClick();
    void imConStateMagnifierClick();
    void imConStateDisconnectClick();
    void WMHotKey();
    // Runs _Then once no connection attempt is under way: a running one is withdrawn first and given up
    // to a second to end, without blocking the event loop.
    void AfterConnectingEnds(std::function<void()> _Then);
    void FillRecentRelays();
    // The status timer and its steps.
    void tmrStatusTimer();
    void HandleConnectionChange(bool _Connected, bool _ConnectionFailure, bool _AuthenticationFailure);
    void FollowRunningOperation();
    void FollowEndedOperation();
    void ShowProgressDialog();
    // The status line and, for a password change, a message box tell how the operation ended;
    // _Stopped: the user stopped it.
    void ReportOutcome(TOperationStatus _Status, bool _Stopped);
    void ShowResultAfterProgress();
    // The status line shows _Text's text, made again in the new language after a change of language.
    void SetStatusLine(std::function<QString()> _Text);
    void ShowUserMessages();
    void HandOver();

    TConfigurationFile& m_Configuration;
    TBusinessFacade& m_Business;
    TConnectionControl& m_Connection;
    TRecentRelays m_RecentRelays;
    TFormCon* m_FormCon = nullptr;
    TStateForm* m_StateForm = nullptr;
    TFormLOGDownload* m_FormLOGDownload = nullptr;
    TFormProgress* m_FormProgress = nullptr;
    TFormPW* m_FormPW = nullptr;
    TFormAPN* m_FormAPN = nullptr;
    QWidget* m_Frame = nullptr; // every control of the window; disabled while the progress dialog is up
    QStackedWidget* m_Pages = nullptr;
    QScrollArea* m_PageArea = nullptr;
    QShortcut* m_StateShortcut = nullptr;
    QTimer m_tmrStatus;
    QTimer m_ConnectingWait;
    int m_ConnectingWaitTicks = 0;
    std::function<void()> m_AfterConnecting;

    QPushButton* m_ActiveSBT = nullptr;
    bool m_LastConnecting = false;
    bool m_LastConnected = false;
    // The settings download started on connecting, while the connection scene covers its progress.
    bool m_DownloadUnderScene = false;
    TOperationType m_CurrentOperation = otNone;
    int m_ProgressLinger = ProgressLinger;
    int m_FailureLinger = FailureLinger;
    bool m_InitPhase = false;
    bool m_OnClose = false;
    bool m_doSTOP = false;
    // An operation is being followed on the progress dialog: its outcome is still to be told.
    bool m_Following = false;
    // The bar's furthest point in the operation followed, as a position in a total: it never goes back.
    int m_ShownIndex = 0;
    int m_ShownTotal = 1;
    // A result told in a box once the progress dialog has gone, so that the box comes on top.
    QString m_ResultAfterProgress;
    std::function<QString()> m_StatusText; // of the status line
    bool m_DemoMode = false;
    // The size came from the configuration: the start's own fitting leaves it alone.
    bool m_SizeRestored = false;
    // What the start-up said of a configuration file it had to set aside, for the one message about it.
    std::optional<TTextMessage> m_DamagedConfiguration;
    // The relay connection asked for last; remembered once it is up.
    std::optional<TRecentRelay> m_PendingRelay;
};
