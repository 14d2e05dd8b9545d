#include "ui/FormProgress.h"

TFormProgress::TFormProgress(QWidget* _Parent) : QDialog(_Parent) {
    setObjectName("TFormProgress");
}

void TFormProgress::SetProgressColor(const QColor&) {}

void TFormProgress::SetProgressText(const QString&) {}

void TFormProgress::SetRange(int, int) {}

void TFormProgress::SetProgressPosition(int) {}

void TFormProgress::Finish() {}

void TFormProgress::SetFailureText(const QString&) {}
