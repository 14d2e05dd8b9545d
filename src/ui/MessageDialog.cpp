#include "ui/MessageDialog.h"

#include <QApplication>
#include <QPushButton>
#include <array>
#include <optional>
#include <utility>

namespace {

// An empty optional marks that no answer is waiting, so that even mrNone, which is 0, can be
// prepared.
std::optional<int> s_NextAnswer;
QString s_LastText;

struct TButtonResult {
    QMessageBox::StandardButton Button;
    int Result;
};

// The buttons in the order in which they take the captions.
constexpr std::array<TButtonResult, 7> ButtonOrder = {{{QMessageBox::Yes, mrYes},
                                                       {QMessageBox::No, mrNo},
                                                       {QMessageBox::Ok, mrOk},
                                                       {QMessageBox::Cancel, mrCancel},
                                                       {QMessageBox::Abort, mrAbort},
                                                       {QMessageBox::Retry, mrRetry},
                                                       {QMessageBox::Ignore, mrIgnore}}};

int ResultOf(QMessageBox::StandardButton _Button) {
    for (const TButtonResult& entry : ButtonOrder) {
        if (entry.Button == _Button) {
            return entry.Result;
        }
    }
    // A button outside the table, NoButton included, counts as cancelling.
    return mrCancel;
}

// The active window, else the program's shown main window; never a passing window.
QWidget* Owner() {
    QWidget* owner = QApplication::activeWindow();
    while (owner && owner->property(PassingWindowProperty).toBool()) {
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    }
    if (!owner) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->parentWidget() && window->isVisible() && window->windowType() == Qt::Window &&
                !qobject_cast<QMessageBox*>(window)) {
                return window;
            }
        }
    }
    return owner;
}

} // namespace

void ShowMyMessageDlg(const QString& _Msg, QMessageBox::Icon _DialogType,
                      QMessageBox::StandardButtons _Buttons, const QStringList& _Captions,
                      const QString& _Caption, const std::function<void(int)>& _Answered) {
    s_LastText = _Msg;
    if (s_NextAnswer) {
        const int answer = *std::exchange(s_NextAnswer, std::nullopt);
        if (_Answered) {
            _Answered(answer);
        }
        return;
    }
    QWidget* owner = Owner();
    auto* box = new QMessageBox(_DialogType, _Caption, _Msg, QMessageBox::NoButton, owner);
    box->setObjectName("MessageDlg");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    qsizetype caption = 0;
    for (const TButtonResult& entry : ButtonOrder) {
        if (!_Buttons.testFlag(entry.Button)) {
            continue;
        }
        QPushButton* button = box->addButton(entry.Button);
        if (caption < _Captions.size()) {
            button->setText(_Captions[caption++]);
        }
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, _Answered] {
        if (_Answered) {
            _Answered(ResultOf(box->standardButton(box->clickedButton())));
        }
    });
    box->show();
}

void SetNextMessageAnswer(int _ModalResult) {
    s_NextAnswer = _ModalResult;
}

void ClearNextMessageAnswer() {
    s_NextAnswer.reset();
}

bool NextMessageAnswerPending() {
    return s_NextAnswer.has_value();
}

QString LastMessageText() {
    return s_LastText;
}
