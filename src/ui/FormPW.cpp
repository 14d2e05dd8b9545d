#include "ui/FormPW.h"

#include "business/PasswordRule.h"
#include "ui/KeyPicture.h"
#include "ui/PasswordCells.h"

#include <QAccessible>
#include <QLabel>
#include <QShowEvent>

namespace {

const QColor Background(80, 175, 255);
const QColor RuleColour(128, 0, 0);
// The prompt and the cells share the area right of the picture.
constexpr int PromptLeft = 68;
constexpr int PromptWidth = 354 - PromptLeft - 4;
constexpr int DialogWidth = 354;
constexpr int DialogHeight = 77;
// The rule shows under the cells, the dialog growing to make room, so that the prompt stays.
constexpr int RuleTop = DialogHeight - 3;
constexpr int RuleRoom = 24;

QLabel* BoldLabel(QWidget* _Parent, const char* _Name, const QString& _Text) {
    auto* label = new QLabel(_Text, _Parent);
    label->setObjectName(_Name);
    label->setAlignment(Qt::AlignCenter);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setGeometry(PromptLeft, 4, PromptWidth, 22);
    return label;
}

} // namespace

TFormPW::TFormPW(QWidget* _Parent)
    : QDialog(_Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("TFormPW");
    setWindowTitle("Kapcsolódási Jelszó");
    setFixedSize(DialogWidth, DialogHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Background);
    setPalette(colours);
    setAutoFillBackground(true);

    auto* picture = new TKeyPicture(this);
    picture->setObjectName("Image1");
    picture->setGeometry(6, 10, 56, 56);

    Label1 = BoldLabel(this, "Label1", "Kérem adja meg kapcsolódási jelszavát!");
    lblPasswordRule = BoldLabel(this, "lblPasswordRule", "Négy karakter, mindegyik 0-9 vagy +");
    QPalette ruleColours = lblPasswordRule->palette();
    ruleColours.setColor(QPalette::WindowText, RuleColour);
    lblPasswordRule->setPalette(ruleColours);
    lblPasswordRule->move(PromptLeft, RuleTop);
    lblPasswordRule->hide();

    acgPassword = new TPasswordCells(this);
    acgPassword->setObjectName("acgPassword");
    acgPassword->move(PromptLeft + (PromptWidth - acgPassword->width()) / 2, 30);
    Label1->setBuddy(acgPassword);
    connect(acgPassword, &TPasswordCells::EnterPressed, this, &TFormPW::EnterPressed);
}

void TFormPW::SetPrompt(const QString& _Prompt) {
    Label1->setText(_Prompt);
    acgPassword->setAccessibleName(_Prompt);
}

// Written only on acceptance, so after a cancelled dialog it still holds the previously accepted
// password, or is empty if there was none.
QString TFormPW::Password() const {
    return pw;
}

void TFormPW::showEvent(QShowEvent* _Event) {
    // A spontaneous show comes from the window system, such as a restore after minimising; the
    // rule then stays as it was.
    if (!_Event->spontaneous()) {
        ShowRule(false);
        acgPassword->setFocus();
    }
    QDialog::showEvent(_Event);
}

void TFormPW::EnterPressed() {
    const QString entered = acgPassword->Text();
    if (!IsValidNewPassword(entered.toStdString())) {
        ShowRule(true);
        return;
    }
    // Stored before accept(), which emits its signals at once; a slot that reads Password() there
    // would otherwise get the old value.
    pw = entered;
    accept();
}

void TFormPW::ShowRule(bool _Show) {
    lblPasswordRule->setVisible(_Show);
    setFixedSize(DialogWidth, DialogHeight + (_Show ? RuleRoom : 0));
    if (_Show) {
        QAccessibleEvent alert(lblPasswordRule, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}
