#include "ui/ConnectionPage.h"

#include "BuildSettings.h"
#include "ui/NamedWidget.h"
#include "ui/TabOrder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The input must exist before its label, which is why TcpGroup makes the labels last.
QLabel* Buddy(const char* _Name, const QString& _Text, QWidget* _Buddy) {
    auto* label = Named<QLabel>(_Name, _Text);
    label->setBuddy(_Buddy);
    return label;
}

} // namespace

TConnectionPage::TConnectionPage(QWidget* _Parent) : QWidget(_Parent) {
    setObjectName("PanModemSettings");
    // Made before the groups, because UsbGroup and TcpGroup put these buttons into their layouts.
    rbUSB = Named<QRadioButton>("rbUSB", "Közvetlen kapcsolat");
    rbTCP = Named<QRadioButton>("rbTCP", "TCP kapcsolat");
    // The radio buttons end up in different group boxes, and Qt makes only buttons of the same
    // parent exclusive by itself. Without this group both could be checked at once.
    ModeGroup = new QButtonGroup(this);
    ModeGroup->addButton(rbUSB);
    ModeGroup->addButton(rbTCP);
    rbTCP->setChecked(true);

    auto* groups = new QHBoxLayout;
    // The top alignment keeps each group at its own height instead of stretching the shorter one
    // to the taller.
    groups->addWidget(UsbGroup(), 0, Qt::AlignTop);
    groups->addWidget(TcpGroup(), 0, Qt::AlignTop);
    groups->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addLayout(groups);
    layout->addStretch(1);

    // Must follow UsbGroup and TcpGroup, which set most of these pointers. The order goes through
    // the USB group first, then through the TCP group from top to bottom.
    SetTabOrder({rbUSB, btUSBOpen, btUSBClose, cbAutoUSB, rbTCP, edIP, edPort, edSIM, edRelayName,
                 edTCPPassword, btTCPConnect, btTCPDisconnect});
}

QWidget* TConnectionPage::UsbGroup() {
    btUSBOpen = Named<QPushButton>("btUSBOpen", "Kapcsolódás");
    btUSBClose = Named<QPushButton>("btUSBClose", "Szétkapcsolás");
    cbAutoUSB = Named<QCheckBox>("cbAutoUSB", "Automatikus kapcsolódás");
    auto* group = Named<QGroupBox>("gbUSB");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(rbUSB);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btUSBOpen);
    buttons->addWidget(btUSBClose);
    // Adding the inner layout to the group's own layout makes the group the parent of the buttons,
    // which then owns them.
    layout->addLayout(buttons);
    layout->addWidget(cbAutoUSB);
    return group;
}

QWidget* TConnectionPage::TcpGroup() {
    edIP = Named<QLineEdit>("edIP",
                            QString::fromUtf8(BuildSettings::DefaultServer.data(),
                                              static_cast<qsizetype>(BuildSettings::DefaultServer.size())));
    edPort = Named<QLineEdit>("edPort", "2050");
    edPort->setMaxLength(5);
    edSIM = Named<QComboBox>("edSIM");
    edSIM->setEditable(true);
    edSIM->setInsertPolicy(QComboBox::NoInsert);
    // No completion from the list: a completed entry would be taken as chosen and replace the server and
    // the port typed. Only an entry picked from the drop-down list fills them.
    edSIM->setCompleter(nullptr);
    edSIM->setMinimumContentsLength(30);
    edRelayName = Named<QLineEdit>("edRelayName");
    edRelayName->setMaxLength(40);
    edTCPPassword = Named<QLineEdit>(
        "edTCPPassword", QString::fromLatin1(BuildSettings::FactoryPassword.data(),
                                             static_cast<qsizetype>(BuildSettings::FactoryPassword.size())));
    edTCPPassword->setEchoMode(QLineEdit::Password);
    edTCPPassword->setMaxLength(4);
    btTCPConnect = Named<QPushButton>("btTCPConnect", "Kapcsolódás");
    btTCPDisconnect = Named<QPushButton>("btTCPDisconnect", "Szétkapcsolás");
    lbIP = Buddy("lbIP", "Szerver címe:", edIP);
    lbPort = Buddy("lbPort", "Port:", edPort);
    lbSIM = Buddy("lbSIM", "SIM azonosító:", edSIM);
    lbRelayName = Buddy("lbRelayName", "Megnevezés:", edRelayName);
    lbTCPPassword = Buddy("lbTCPPassword", "Jelszó:", edTCPPassword);

    auto* group = Named<QGroupBox>("gbTCP");
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(rbTCP);
    auto* fields = new QFormLayout;
    fields->addRow(lbIP, edIP);
    fields->addRow(lbPort, edPort);
    fields->addRow(lbSIM, edSIM);
    fields->addRow(lbRelayName, edRelayName);
    fields->addRow(lbTCPPassword, edTCPPassword);
    layout->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btTCPConnect);
    buttons->addWidget(btTCPDisconnect);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return group;
}

// Builds the names from the texts the controls show now, so it must run after those are
// translated. With the texts set here, btUSBOpen becomes "Közvetlen kapcsolat: Kapcsolódás" and
// btTCPConnect "TCP kapcsolat: Kapcsolódás".
void TConnectionPage::Retext() {
    for (QPushButton* button : {btUSBOpen, btUSBClose}) {
        button->setAccessibleName(rbUSB->text() + ": " + button->text());
    }
    for (QPushButton* button : {btTCPConnect, btTCPDisconnect}) {
        button->setAccessibleName(rbTCP->text() + ": " + button->text());
    }
}
