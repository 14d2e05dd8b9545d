#pragma once

#include <QDialog>
#include <QString>

// The password dialog: a four-cell entry for the module's connection password. The main window sets the
// prompt, opens it (window-modal, without a nested event loop) and reads Password() when it is accepted.
class TFormPW : public QDialog {
    Q_OBJECT

public:
    explicit TFormPW(QWidget* _Parent = nullptr);

    void SetPrompt(const QString& _Prompt);
    // The password entered when the dialog was accepted.
    QString Password() const;
};
