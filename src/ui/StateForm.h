#pragma once

#include "business/ModuleStatus.h"

#include <QDialog>
#include <array>
#include <string>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class TDoubleClickButton;
class TBusinessFacade;
class TConnectionControl;

// The module state window: the inputs, outputs, signal quality, firmware, SIM identifier and clock of
// the module, and its log lines as they arrive. Created once, non-modal, lives as long as the program.
// It reads the facade's status and log queues and asks the link's state; both outlive the window.
class TStateForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int LogLineLimit = 100;

    TStateForm(TBusinessFacade& _Business, const TConnectionControl& _Connection, QWidget* _Parent = nullptr);

    // Writes the six state labels and their colours from the last known states.
    void SetStatusTexts();
    // Writes the texts made of language constants again in the current language: the six state labels
    // and the signal quality.
    void LanguageChanged();
    // The controls that act on the module (the clock picture) are enabled exactly while it is ready.
    void FollowModule(bool _ModuleReady);

protected:
    void showEvent(QShowEvent* _Event) override;
    bool eventFilter(QObject* _Watched, QEvent* _Event) override;

private:
    void CreateStateBoxes();
    // A box with a bold title over a centred state label; returns the label.
    QLabel* CreateStateBox(const QString& _Name, const QString& _Title, const QString& _LabelName, int _Left);
    void CreateValuePanels();
    // A sunken panel after its caption, in the right-hand column.
    QLabel* CreateValuePanel(const QString& _CaptionName, const QString& _Caption, const QString& _Name,
                             int _Top);
    void CreateButtons();
    QPushButton* CreateButton(const QString& _Name, const QString& _Text, const QRect& _Geometry);

    static QString GetStatusText(bool _Active);
    // The translated text of the signal quality.
    QString SignalQualityText() const;

    void TimerStateTimer();
    void TakeStatusRecord();
    void ShowValue(const std::string& _Key);
    void TakeLogLine();
    void btnGetStatusClick();
    void btnOpenLogDirectoryClick();
    void pnlSimIdentifierDblClick();
    void ClockButtonClick();

    TBusinessFacade& m_Business;
    const TConnectionControl& m_Connection;
    // The last state received; kept when the link goes.
    TModuleStatus m_Status;

    std::array<QLabel*, 4> m_lbIN{};
    std::array<QLabel*, 2> m_lbREL{};
    QLabel* lbStateMessages = nullptr;
    QPlainTextEdit* MemoState = nullptr;
    QLabel* panModuleVersion = nullptr;
    QLabel* pnlSimIdentifier = nullptr;
    QLabel* panClock = nullptr;
    TDoubleClickButton* ClockButton = nullptr;
    QToolButton* btCopySim = nullptr;
    QLabel* pnlGSMpower = nullptr;
    QPushButton* btClearMsg = nullptr;
    QPushButton* btnOpenLogDirectory = nullptr;
    QPushButton* btnGetStatus = nullptr;
    QPushButton* btClose = nullptr;
    QTimer* TimerState = nullptr;
};
