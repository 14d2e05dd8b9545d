// The main window's status timer: every 100 ms it turns the managers' flags, events and progress into
// dialogs, the connection icon and the progress display.
#include "business/BusinessFacade.h"
#include "common/Logger.h"
#include "common/TextMessage.h"
#include "connection/ConnectionControl.h"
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
#include <algorithm>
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
    case otChangePassword:
        return MainTexts::Container("TXT_CHANGE_PASSWORD");
    case otNone:
        break;
    }
    return {};
}

} // namespace

void TFormMain::tmrStatusTimer() {
    TConnectionControl* manager = &m_Connection;
    if (m_OnClose || !m_FormProgress) {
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
    // The messages first: an operation's outcome, told below, is the last word on the status line.
    ShowUserMessages();
    if (m_Business.OperationStatus() == osInProgress) {
        FollowRunningOperation();
    } else if (m_FormProgress->isVisible() || m_DownloadUnderScene) {
        FollowEndedOperation();
    } else {
        if (std::exchange(m_Following, false)) {
            // Its dialog went before it ended (the module was dropped): the outcome is told all the same.
            ReportOutcome(m_Business.OperationStatus(), m_doSTOP);
            m_CurrentOperation = otNone;
        }
        ShowResultAfterProgress(); // also when the user closed the dialog before its time
    }
    emit StatusTaken();
}

void TFormMain::HandleConnectionChange(bool _Connected, bool _ConnectionFailure,
                                       bool _AuthenticationFailure) {
    m_FormCon->hide();
    m_doSTOP = false;
    m_LastConnected = _Connected;
    EnableDisableConnectionUI();
    if (_Connected) {
        if (m_Connection.ConnectionMode() == cmTCP) {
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
        // The settings download runs while the scene plays; its progress dialog shows only if the
        // download outlasts the scene.
        m_DownloadUnderScene = true;
        StartFreshDownload();
        m_DownloadUnderScene = m_Business.OperationStatus() == osInProgress;
        return;
    }
    ConnectionIcon(0);
    // A finished operation's dialog (a failure stays up) would cover the scene that tells what happened.
    if (m_Business.OperationStatus() != osInProgress) {
        m_FormProgress->hide();
    }
    m_FormCon->ShowDisconnected(_ConnectionFailure       ? MainTexts::Constant("ConmnectionFailed")
                                : _AuthenticationFailure ? MainTexts::Constant("AuthenticationFailed")
                                                         : MainTexts::Container("TXT_MODULE_DISCONNECTED"));
}

// Every connection, an automatic reconnection too, starts with a fresh download.
void TFormMain::StartFreshDownload() {
    // The connection may have been lost while the scene was playing; then there is nothing to
    // download from.
    if (!m_LastConnected) {
        return;
    }
    SpeedButtonClick(sbtModulSettings);
    sbtMsDownLoadClick();
}

void TFormMain::BeginOperation(TOperationType _Operation, const std::function<void()>& _Start) {
    // A question asked while connected may be answered after the link has gone: nothing starts then.
    if (!m_Connection.Connected()) {
        AppLog(ltWarning, "BeginOperation (FormMain)", "No connection: the operation is not started.");
        return;
    }
    m_CurrentOperation = _Operation;
    m_Following = false; // a new operation: a fresh dialog, whatever the last one left
    _Start();
    if (m_Business.OperationStatus() == osInProgress) {
        FollowRunningOperation();
    }
}

// Every operation starts on a fresh dialog: green, its own text, an empty bar, never the state a failed
// one left behind.
void TFormMain::ShowProgressDialog() {
    m_FormProgress->Restart(OperationText(m_CurrentOperation), ProgressGreen);
    m_ResultAfterProgress.clear();
    m_FormProgress->setWindowTitle(MainTexts::Container("CAPTION_STR"));
    m_ShownIndex = 0;
    m_ShownTotal = 1;
    m_FormProgress->show();
    m_Frame->setEnabled(false);
}

void TFormMain::FollowRunningOperation() {
    TBusinessFacade& business = m_Business;
    if (m_doSTOP) {
        business.Cancel();
    }
    // The connection scene stands for the dialog while it plays over the first download.
    const bool underScene = m_DownloadUnderScene && m_FormCon->isVisible();
    if ((!std::exchange(m_Following, true) || !m_FormProgress->isVisible()) && !underScene) {
        ShowProgressDialog();
    }
    m_FormProgress->CloseAt = QDateTime::currentDateTime().addMSecs(m_ProgressLinger);
    // Each job of an operation counts from 0 to its own total, and clears the count at its end: the bar
    // shows the furthest point reached, so one operation has one bar that never goes back.
    const int total = business.OperationTotal();
    const int index = std::clamp(business.OperationIndex(), 0, std::max(total, 0));
    if (!m_doSTOP && total > 0 && qint64(index) * m_ShownTotal >= qint64(m_ShownIndex) * total) {
        m_ShownIndex = index;
        m_ShownTotal = total;
        m_FormProgress->SetRange(0, total);
        m_FormProgress->SetProgressPosition(index);
    }
}

void TFormMain::FollowEndedOperation() {
    TBusinessFacade& business = m_Business;
    // The dialog's closing below ends the stop request; a stopped operation's outcome is judged by it all
    // the same, also when the dialog's time has run out by the tick that first sees the operation ended.
    const bool stopped = m_doSTOP;
    if (m_FormProgress->CloseAt.isValid() && m_FormProgress->CloseAt <= QDateTime::currentDateTime()) {
        m_FormProgress->hide();
        m_doSTOP = false;
        BringToFront();
    }
    const TOperationStatus status = business.OperationStatus();
    if ((status == osSuccess || status == osFailed) && std::exchange(m_DownloadUnderScene, false)) {
        EnableDisableConnectionUI(); // the module's buttons waited for this download
        if (status == osFailed && !m_FormProgress->isVisible() && m_Connection.Connected()) {
            ShowProgressDialog(); // a refusal under the connection scene shows as any other failure
        }
    }
    if (std::exchange(m_Following, false)) {
        ReportOutcome(status, stopped);
    }
    if (status == osSuccess) {
        if (!stopped) {
            m_FormProgress->Finish();
            BringToFront();
            HandOver();
        }
        m_CurrentOperation = otNone;
        if (!m_FormProgress->isVisible()) {
            ShowResultAfterProgress(); // after the window came to the front, so that it stays on top
        }
    } else if (status == osFailed) {
        const TOperationType operation = std::exchange(m_CurrentOperation, otNone);
        const TConnectionControl* manager = &m_Connection;
        if (!manager->Connected()) {
            // The link went: the connection dialog tells it, the status line keeps the failure.
            m_FormProgress->hide();
            return;
        }
        if (!m_FormProgress->isVisible() || m_FormProgress->FailureShown()) {
            return; // told on an earlier pass: its closing time runs
        }
        // The failure stays readable for a while, then the window is free again; the stop button, Escape
        // and the close box take the dialog away at once.
        m_FormProgress->SetProgressColor(ProgressRed);
        const std::string key = business.LastOutcome().FailureKey;
        m_FormProgress->SetFailureText(
            !key.empty() ? MainTexts::Reported(key)
                         : QString::fromStdString(RenderMessage(TTextMessage{
                               "TXT_OPERATION_FAILED", {OperationText(operation).toStdString()}})));
        m_FormProgress->CloseAt = QDateTime::currentDateTime().addMSecs(m_FailureLinger);
        BringToFront();
    }
}

void TFormMain::ReportOutcome(TOperationStatus _Status, bool _Stopped) {
    const TOperationType operation = m_CurrentOperation;
    if (OperationText(operation).isEmpty()) {
        return;
    }
    const auto outcome = [operation](const char* _Key) {
        return [operation, _Key] {
            const std::string text = OperationText(operation).toStdString();
            return QString::fromStdString(RenderMessage(TTextMessage{_Key, {text}}));
        };
    };
    if (_Status == osFailed) {
        if (const std::string key = m_Business.LastOutcome().FailureKey; !key.empty()) {
            SetStatusLine([key] { return MainTexts::Reported(key); });
        } else {
            SetStatusLine(outcome("TXT_OPERATION_FAILED"));
        }
    } else if (_Stopped) {
        SetStatusLine(outcome("TXT_OPERATION_STOPPED"));
    } else if (operation == otChangePassword) {
        SetStatusLine([] { return MainTexts::Container("TXT_PASSWORD_CHANGED"); });
        m_ResultAfterProgress = lbStatusLine->text();
    } else {
        SetStatusLine(outcome("TXT_OPERATION_DONE"));
    }
}

void TFormMain::SetStatusLine(std::function<QString()> _Text) {
    m_StatusText = std::move(_Text);
    lbStatusLine->setText(m_StatusText());
}

// Turns the finished operation into the signal for its page. A directly connected slot runs inside
// the emit, before FollowEndedOperation clears m_CurrentOperation.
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
        SetStatusLine([key = message.Text] { return MainTexts::Reported(key); });
    }
}

void TFormMain::ShowResultAfterProgress() {
    if (const QString result = std::exchange(m_ResultAfterProgress, {}); !result.isEmpty()) {
        ShowMyMessageDlg(result, QMessageBox::Information, QMessageBox::Ok, {MainTexts::Constant("OK")},
                         MainTexts::Constant("Information"));
    }
}
