/*
 * Shows the file dialogs and hands their result to a callback. The three public functions differ
 * in accept mode and in whether the callback also gets the filter index; all go through Show. An
 * answer left in s_NextAnswer by SetNextFileName takes the place of the next dialog and is used up
 * by it.
 */
#include "ui/FileDialog.h"

#include <QFileDialog>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

struct TNextAnswer {
    QString FileName;
    int FilterIndex = 0;
};

std::optional<TNextAnswer> s_NextAnswer;

void Show(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
          QFileDialog::AcceptMode _Mode, const std::function<void(const QString&, int)>& _Chosen) {
    if (s_NextAnswer) {
        // The stored answer is cleared before the callback runs, so a dialog opened from inside
        // the callback does not get it again. Here the callback has run before Show returns; with
        // a real dialog it runs later.
        const TNextAnswer answer = *std::exchange(s_NextAnswer, std::nullopt);
        _Chosen(answer.FileName, answer.FilterIndex);
        return;
    }
    auto* dialog = new QFileDialog(_Parent, _Caption, _Folder, _Filter);
    dialog->setObjectName("FileDlg");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(_Mode);
    dialog->setFileMode(_Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // finished comes for both accepting and cancelling, so the callback is told either way. It is
    // captured by value because the caller's reference may be gone by then.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, _Chosen](int _Result) {
        const QStringList files = dialog->selectedFiles();
        const int filter = static_cast<int>(dialog->nameFilters().indexOf(dialog->selectedNameFilter()));
        // indexOf gives -1 for a filter that is not in the list; it is reported as entry 0.
        _Chosen(_Result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString(),
                std::max(filter, 0));
    });
    dialog->open();
}

std::function<void(const QString&, int)> NameOnly(const std::function<void(const QString&)>& _Chosen) {
    // Holds its own copy of the callback, since the returned function outlives this call.
    return [_Chosen](const QString& _FileName, int) { _Chosen(_FileName); };
}

} // namespace

namespace FileDialog {

void OpenFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen) {
    Show(_Parent, _Caption, _Folder, _Filter, QFileDialog::AcceptOpen, NameOnly(_Chosen));
}

void SaveFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen) {
    Show(_Parent, _Caption, _Folder, _Filter, QFileDialog::AcceptSave, NameOnly(_Chosen));
}

void SaveFileAs(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
                const std::function<void(const QString&, int)>& _Chosen) {
    Show(_Parent, _Caption, _Folder, _Filter, QFileDialog::AcceptSave, _Chosen);
}

void SetNextFileName(const QString& _FileName) {
    SetNextFileName(_FileName, 0);
}

void SetNextFileName(const QString& _FileName, int _FilterIndex) {
    s_NextAnswer = TNextAnswer{_FileName, _FilterIndex};
}

} // namespace FileDialog
