#pragma once

#include <QObject>

// Enter and Return press the focused push or tool button in every window of the program, as Space does,
// also outside dialogs and where a dialog's default button would take them. Installed on the
// application; it ends with its parent.
class TButtonKeys : public QObject {
    Q_OBJECT

public:
    explicit TButtonKeys(QObject* _Parent);
    ~TButtonKeys() override;

protected:
    bool eventFilter(QObject* _Watched, QEvent* _Event) override;
};
