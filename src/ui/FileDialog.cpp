#include "ui/FileDialog.h"

#include <QFileDialog>
#include <optional>
#include <utility>

namespace {

std::optional<QString> s_NextFileName;

void Show(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
          QFileDialog::AcceptMode _Mode, const std::function<void(const QString&)>& _Chosen) {
    if (s_NextFileName) {
        _Chosen(*std::exchange(s_NextFileName, std::nullopt));
        return;
    }
    auto* dialog = new QFileDialog(_Parent, _Caption, _Folder, _Filter);
    dialog->setObjectName("FileDlg");
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(_Mode);
    dialog->setFileMode(_Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, _Chosen](int _Result) {
        const QStringList files = dialog->selectedFiles();
        _Chosen(_Result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
    });
    dialog->open();
}

} // namespace

namespace FileDialog {

void OpenFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen) {
    Show(_Parent, _Caption, _Folder, _Filter, QFileDialog::AcceptOpen, _Chosen);
}

void SaveFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen) {
    Show(_Parent, _Caption, _Folder, _Filter, QFileDialog::AcceptSave, _Chosen);
}

void SetNextFileName(const QString& _FileName) {
    s_NextFileName = _FileName;
}

} // namespace FileDialog
