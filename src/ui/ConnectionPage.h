#pragma once

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The connection page of the main window: USB or the relay server, the relay server's fields with the
// recent relay connections, the connect and disconnect buttons. The main window's handlers drive it.
class TConnectionPage : public QWidget {
    Q_OBJECT

public:
    explicit TConnectionPage(QWidget* _Parent = nullptr);
    // The two groups' buttons bear the same texts: their accessible names say which group they are in.
    // Called again after every change of language.
    void Retext();

    QRadioButton* rbUSB;
    QRadioButton* rbTCP;
    QButtonGroup* ModeGroup;
    QPushButton* btUSBOpen;
    QPushButton* btUSBClose;
    QCheckBox* cbAutoUSB;
    QLabel* lbIP;
    QLineEdit* edIP;
    QLabel* lbPort;
    QLineEdit* edPort;
    QLabel* lbSIM;
    // Editable: the SIM identifier typed, with the recent relay connections in its list.
    QComboBox* edSIM;
    QLabel* lbRelayName;
    QLineEdit* edRelayName;
    QLabel* lbTCPPassword;
    QLineEdit* edTCPPassword;
    QPushButton* btTCPConnect;
    QPushButton* btTCPDisconnect;

private:
    QWidget* UsbGroup();
    QWidget* TcpGroup();
};
