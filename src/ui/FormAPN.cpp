/*
 * Builds the dialog from two groups of labelled fields and a button row, and fits its colours and
 * position to the parent at each showing. Both buttons only hide it, so the fields keep their
 * contents for the next showing. The write button then also emits WriteRequested, unless the
 * callback given to SetStopPending reports a pending stop; the dialog itself sends nothing to the
 * module.
 */
#include "ui/FormAPN.h"

#include "BuildSettings.h"
#include "ui/MainTexts.h"
#include "ui/MessageDialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The field has no parent until AddRow puts it into a form layout, whose group box then owns it.
QLineEdit* Field(const char* _Name, const QString& _Text = {}) {
    auto* field = new QLineEdit(_Text);
    field->setObjectName(_Name);
    return field;
}

void AddRow(QFormLayout* _Layout, const char* _LabelName, const QString& _Label, QLineEdit* _Field) {
    auto* label = new QLabel(_Label);
    label->setObjectName(_LabelName);
    // QFormLayout makes the buddy link by itself only for labels passed as text, so a label widget
    // needs it set here.
    label->setBuddy(_Field);
    _Layout->addRow(label, _Field);
}

QPushButton* PictureButton(const char* _Name, QStyle::StandardPixmap _Picture, const QString& _Hint) {
    auto* button = new QPushButton(QApplication::style()->standardIcon(_Picture), QString());
    button->setObjectName(_Name);
    button->setToolTip(_Hint);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

// CustomizeWindowHint with only the title hint leaves out the close button, so the title bar
// offers no further way out.
TFormAPN::TFormAPN(QWidget* _Parent)
    : QDialog(_Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("TFormAPN");
    setWindowTitle("Hálózati beállítások");
    setModal(false);
    edAPN = Field("edAPN");
    edAPNUserName = Field("edAPNUserName");
    edAPNPassword = Field("edAPNPassword");
    edAPNPassword->setEchoMode(QLineEdit::Password);
    // The length is passed along, so the setting's text need not end in a null character.
    edIP1 = Field("edIP1", QString::fromUtf8(BuildSettings::DefaultServer.data(),
                                             static_cast<qsizetype>(BuildSettings::DefaultServer.size())));
    edPort1 = Field("edPort1", "2016");
    auto* apn = new QGroupBox("APN beállítások");
    apn->setObjectName("gbAPN");
    auto* apnLayout = new QFormLayout(apn);
    AddRow(apnLayout, "lbAPN", "APN:", edAPN);
    AddRow(apnLayout, "lbAPNUserName", "Felhasználói név:", edAPNUserName);
    AddRow(apnLayout, "lbAPNPassword", "Jelszó:", edAPNPassword);
    auto* server = new QGroupBox("Szerver beállítások");
    server->setObjectName("gbServer");
    auto* serverLayout = new QFormLayout(server);
    AddRow(serverLayout, "lbIP1", "Hálózati cím 1:", edIP1);
    AddRow(serverLayout, "lbPort1", "Port:", edPort1);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    sbtCancel = PictureButton("sbtCancel", QStyle::SP_DialogCancelButton, "Mégse");
    sbtDownload = PictureButton("sbtDownload", QStyle::SP_ArrowUp, "Beírás a modulba");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(sbtCancel);
    buttons->addWidget(sbtDownload);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(apn);
    layout->addWidget(server);
    layout->addStretch(1);
    layout->addWidget(rule);
    layout->addLayout(buttons);
    setMinimumSize(399, 266);
    connect(sbtCancel, &QPushButton::clicked, this, &QDialog::hide);
    connect(sbtDownload, &QPushButton::clicked, this, &TFormAPN::sbtDownloadClick);
}

// Centres on the parent as it lies now: with its centre at (600, 400), a 399 x 266 dialog, whose
// own centre is (199, 132), moves to (401, 268).
void TFormAPN::showEvent(QShowEvent* _Event) {
    if (QWidget* main = parentWidget()) {
        setPalette(main->palette());
        move(main->geometry().center() - rect().center());
    }
    QDialog::showEvent(_Event);
}

// Escape would close the dialog, which is left only through its buttons.
void TFormAPN::keyPressEvent(QKeyEvent* _Event) {
    if (_Event->key() == Qt::Key_Escape) {
        _Event->accept();
        return;
    }
    QDialog::keyPressEvent(_Event);
}

// Taking the focus away first lets a field that is still being edited emit editingFinished before
// the write is requested.
void TFormAPN::sbtDownloadClick() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    hide();
    // The settings page asks, listing what the write sends.
    if (!(m_StopPending && m_StopPending())) {
        // Also reached when no callback was set: an empty std::function counts as no pending stop,
        // and calling it would throw.
        emit WriteRequested();
    }
}
