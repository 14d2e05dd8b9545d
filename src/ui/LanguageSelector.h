#pragma once

#include "app/LanguageSelection.h"

#include <QWidget>
#include <vector>

class QComboBox;
class QLabel;

// The language selector of the main window's bottom bar: the list of languages (lcLanguage) and the
// program's version beside it (labelProgramVersion). InitLocalization fills it; a choice applies at once
// and is saved.
class TLanguageSelector : public QWidget {
    Q_OBJECT

public:
    explicit TLanguageSelector(QWidget* _Parent = nullptr);

    // Lists the languages and selects _Selected (nothing when it is not listed) without applying it.
    void SetLanguages(const std::vector<TLanguageEntry>& _Languages, int _Selected);
    void ShowVersion(const QString& _Version);

private:
    void LanguageChosen(int _Index);

    QComboBox* lcLanguage;
    QLabel* labelProgramVersion;
};
