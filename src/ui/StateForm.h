#pragma once

#include <QDialog>

// The module state window: the inputs, outputs, signal quality, firmware, SIM identifier and clock of
// the module, and its log lines as they arrive. Created once, non-modal, lives as long as the program.
class TStateForm : public QDialog {
    Q_OBJECT

public:
    explicit TStateForm(QWidget* _Parent = nullptr);

    // Writes the six state labels and their colours from the last known states.
    void SetStatusTexts();
};
