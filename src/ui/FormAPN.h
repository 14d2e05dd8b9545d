#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// The network settings dialog: the module's access point (APN, user name, password) and the server it
// connects to. Its fields belong to the main window's settings dictionary; its write button has the
// main window write them on their own. Modeless, left through its two buttons, hidden and reused.
class TFormAPN : public QDialog {
    Q_OBJECT

public:
    explicit TFormAPN(QWidget* _Parent);

    QLineEdit* edAPN;
    QLineEdit* edAPNUserName;
    QLineEdit* edAPNPassword;
    QLineEdit* edIP1;
    QLineEdit* edPort1;
    QPushButton* sbtCancel;
    QPushButton* sbtDownload;

    // A stop request is pending: the write button then only hides the dialog.
    void SetStopPending(const std::function<bool()>& _StopPending) { m_StopPending = _StopPending; }

signals:
    // The user confirmed the write.
    void WriteRequested();

protected:
    void showEvent(QShowEvent* _Event) override;
    void keyPressEvent(QKeyEvent* _Event) override;

private:
    void sbtDownloadClick();

    std::function<bool()> m_StopPending;
};
