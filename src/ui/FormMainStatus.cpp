// The main window's status timer: every 100 ms it turns the managers' flags, events and progress into
// dialogs, the connection icon and the progress display.
#include "business/BusinessManager.h"
#include "common/Logger.h"
#include "connection/ConnectionManager.h"
#include "ui/ConnectionPage.h"
#include "ui/FormCon.h"
#include "ui/FormMain.h"
#include "ui/FormProgress.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <utility>

namespace {

const QColor ProgressGreen(0, 160, 0);
const QColor ProgressRed(200, 0, 0);

QString OperationText(TOperationType _Operation) {
    switch (_Operation) {
    case otReadProperties:
        return MainTexts::Container("TXT_DOWNLOAD_SETTINGS");
    case otWriteProperties:
        return MainTexts::Container("TXT_UPLOAD_SETTINGS");
    case otReadUsers:
        return MainTexts::Container("TXT_DOWNLOAD_PHONENUMBERS");
    case otWriteUsers:
        return MainTexts::Container("TXT_UPLOAD_PHONENUMBERS");
    case otReadEvents:
        return MainTexts::Container("TXT_LOG_DOWNLOAD");
    case otNone:
        break;
    }
    return {};
}

} // namespace

void TFormMain::tmrStatusTimer() {
    TConnectionManager* manager = g_ConnectionManager;
    if (m_OnClose || !manager || !m_FormProgress) {
        return;
    }
    m_Frame->setEnabled(!m_FormProgress->isVisible());
    const bool connected = manager->Connected();
    const bool connecting = manager->Connecting();
    const bool lastConnecting = std::exchange(m_LastConnecting, connecting);
    bool connectionFailure = false;
    bool authenticationFailure = false;
    if (std::string event; manager->GetRemoterEvent(event)) {
        connectionFailure = event == "ReConenctionFailed";
        authenticationFailure = event == "ReAuthenticationFailed";
        if (!connectionFailure && !authenticationFailure) {
            ShowMyMessageDlg(MainTexts::Reported(event), QMessageBox::Information, QMessageBox::Ok,
                             {MainTexts::Constant("OK")}, MainTexts::Constant("Information"));
        }
    }
    EnableDisableConnectionUI();
    if (connecting && !lastConnecting) {
        m_FormCon->ShowDialing();
        m_FormCon->StartDashTimer();
        m_FormCon->Text(MainTexts::Constant("Connecting"));
    }
    if (connected != m_LastConnected || connectionFailure || authenticationFailure) {
        HandleConnectionChange(connected, connectionFailure, authenticationFailure);
    } else if (lastConnecting && !connecting && !connected) {
        // The attempt was withdrawn (another way chosen, a disconnect): its dialling scene goes with it.
        m_FormCon->EndDialing();
    }
    if (m_Business.OperationStatus() == osInProgress) {
        FollowRunningOperation();
    } else if (m_FormProgress->isVisible()) {
        FollowEndedOperation();
    }
    ShowUserMessages();
}

void TFormMain::HandleConnectionChange(bool _Connected, bool _ConnectionFailure,
                                       bool _AuthenticationFailure) {
    m_FormCon->hide();
    m_doSTOP = false;
    m_LastConnected = _Connected;
    EnableDisableConnectionUI();
    if (_Connected) {
        if (g_ConnectionManager.load()->ConnectionMode() == cmTCP) {
            m_FormCon->ShowModem();
            ConnectionIcon(2);
            if (m_PendingRelay) {
                m_RecentRelays.Remember(*std::exchange(m_PendingRelay, std::nullopt));
                FillRecentRelays();
            }
        } else {
            m_FormCon->ShowUSB();
            ConnectionIcon(1);
        }
        // The settings download follows when the scene has played (StartFreshDownload), as it did when
        // the scene held the program until its end.
        return;
    }
    ConnectionIcon(0);
    m_FormCon->ShowDisconnected(_ConnectionFailure       ? MainTexts::Constant("ConmnectionFailed")
                                : _AuthenticationFailure ? MainTexts::Constant("AuthenticationFailed")
                                                         : MainTexts::Container("TXT_MODULE_DISCONNECTED"));
}

// Every connection, an automatic reconnection too, starts with a fresh download.
void TFormMain::StartFreshDownload() {
    if (!m_LastConnected) {
        return;
    }
    SpeedButtonClick(sbtModulSettings);
    sbtMsDownLoadClick();
}

void TFormMain::BeginOperation(TOperationType _Operation, const std::function<void()>& _Start) {
    // A question asked while connected may be answered after the link has gone: nothing starts then.
    if (const TConnectionManager* manager = g_ConnectionManager; !manager || !manager->Connected()) {
        AppLog(ltWarning, "BeginOperation (FormMain)", "No connection: the operation is not started.");
        return;
    }
    m_CurrentOperation = _Operation;
    _Start();
    if (m_Business.OperationStatus() == osInProgress) {
        FollowRunningOperation();
    }
}

void TFormMain::ShowProgressDialog() {
    m_FormProgress->SetProgressColor(ProgressGreen);
    m_FormProgress->SetFailureText({});
    m_FormProgress->setWindowTitle(MainTexts::Container("CAPTION_STR"));
    m_FormProgress->SetProgressText(OperationText(m_CurrentOperation));
    m_FormProgress->show();
    m_Frame->setEnabled(false);
}

void TFormMain::FollowRunningOperation() {
    TBusinessManager& business = m_Business;
    if (m_doSTOP) {
        business.Cancel();
    }
    if (!m_FormProgress->isVisible()) {
        ShowProgressDialog();
    }
    m_FormProgress->CloseAt = QDateTime::currentDateTime().addMSecs(ProgressLinger);
    if (!m_doSTOP) {
        m_FormProgress->SetRange(0, business.OperationTotal());
        m_FormProgress->SetProgressPosition(business.OperationIndex());
    }
}

void TFormMain::FollowEndedOperation() {
    TBusinessManager& business = m_Business;
    if (m_FormProgress->CloseAt.isValid() && m_FormProgress->CloseAt <= QDateTime::currentDateTime()) {
        m_FormProgress->hide();
        m_doSTOP = false;
        BringToFront();
    }
    const TOperationStatus status = business.OperationStatus();
    if (status == osSuccess) {
        if (!m_doSTOP) {
            m_FormProgress->Finish();
            BringToFront();
            HandOver();
        }
        m_CurrentOperation = otNone;
    } else if (status == osFailed) {
        m_FormProgress->SetProgressColor(ProgressRed);
        m_FormProgress->SetFailureText(MainTexts::Reported(business.LastOutcome().FailureKey));
        m_FormProgress->CloseAt = QDateTime();
        BringToFront();
    }
}

void TFormMain::HandOver() {
    constexpr const char* Sender = "HandOver (FormMain)";
    switch (m_CurrentOperation) {
    case otReadProperties:
        AppLog(ltInfo, Sender, "Settings downloaded.");
        emit SettingsDownloaded();
        break;
    case otWriteProperties:
        AppLog(ltInfo, Sender, "Settings uploaded.");
        emit SettingsUploaded();
        break;
    case otReadUsers:
        AppLog(ltInfo, Sender, "User list downloaded.");
        emit UsersDownloaded();
        break;
    case otWriteUsers:
        AppLog(ltInfo, Sender, "User list uploaded.");
        emit UsersUploaded();
        break;
    case otReadEvents:
        AppLog(ltInfo, Sender, "Event log downloaded.");
        emit EventsDownloaded();
        break;
    default:
        break;
    }
}

void TFormMain::ShowUserMessages() {
    const TUserMessage message = m_Business.TakeMessage();
    if (message.Type != mtNone && !message.Text.empty()) {
        lbStatusLine->setText(MainTexts::Reported(message.Text));
    }
}
