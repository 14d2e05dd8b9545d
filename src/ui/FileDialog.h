#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every file dialog of the windows. The dialog is window-modal on _Parent but shown without a nested
// event loop: _Chosen gets the file name, or an empty text when the user cancelled.
namespace FileDialog {
void OpenFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen);
void SaveFile(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
              const std::function<void(const QString&)>& _Chosen);
// As SaveFile; _Chosen also gets the index of the filter entry chosen (from 0).
void SaveFileAs(QWidget* _Parent, const QString& _Caption, const QString& _Folder, const QString& _Filter,
                const std::function<void(const QString&, int)>& _Chosen);
// For tests: the next dialog is not shown and gives this name at once (empty: cancelled).
void SetNextFileName(const QString& _FileName);
// As SetNextFileName, with the filter entry chosen in the dialog.
void SetNextFileName(const QString& _FileName, int _FilterIndex);
} // namespace FileDialog
