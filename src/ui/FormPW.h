#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class TPasswordCells;

// The password dialog: a four-cell entry for the module's connection password. The main window sets the
// prompt, opens it (window-modal, without a nested event loop) and reads Password() when it is accepted.
// Enter accepts only a full password; a shorter one keeps the dialog open and shows the rule under the
// cells, the prompt staying above them.
class TFormPW : public QDialog {
    Q_OBJECT

public:
    explicit TFormPW(QWidget* _Parent = nullptr);

    void SetPrompt(const QString& _Prompt);
    // The password entered when the dialog was accepted.
    QString Password() const;

protected:
    void showEvent(QShowEvent* _Event) override;

private:
    void EnterPressed();
    void ShowRule(bool _Show);

    QLabel* Label1;
    QLabel* lblPasswordRule;
    TPasswordCells* acgPassword;
    QString pw;
};
