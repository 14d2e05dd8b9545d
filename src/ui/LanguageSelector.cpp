/*
 * Shows the selectable languages in a combo box that carries each language's id as item data, and
 * hands the id of a chosen item to SelectLanguage.
 */
#include "ui/LanguageSelector.h"

#include "ui/Localization.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TLanguageSelector::TLanguageSelector(QWidget* _Parent)
    : QWidget(_Parent), lcLanguage(new QComboBox(this)), labelProgramVersion(new QLabel(this)) {
    setObjectName("TLanguageSelector");
    lcLanguage->setObjectName("lcLanguage");
    lcLanguage->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    lcLanguage->setToolTip("Nyelv");
    labelProgramVersion->setObjectName("labelProgramVersion");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lcLanguage);
    layout->addWidget(labelProgramVersion);
    connect(lcLanguage, &QComboBox::currentIndexChanged, this, &TLanguageSelector::LanguageChosen);
}

void TLanguageSelector::SetLanguages(const std::vector<TLanguageEntry>& _Languages, int _Selected) {
    // Clearing and filling move the current index; unblocked, that would reach LanguageChosen and
    // apply a language nobody chose.
    const QSignalBlocker blocker(lcLanguage);
    lcLanguage->clear();
    for (const TLanguageEntry& language : _Languages)
        lcLanguage->addItem(QString::fromStdString(language.Name), language.Id);
    // findData gives -1 for an id that is not listed, which leaves the box without a selection.
    lcLanguage->setCurrentIndex(lcLanguage->findData(_Selected));
}

void TLanguageSelector::ShowVersion(const QString& _Version) {
    labelProgramVersion->setText(_Version);
}

void TLanguageSelector::LanguageChosen(int _Index) {
    // An index of -1 means that nothing is selected, so there is no id to read.
    if (_Index >= 0)
        SelectLanguage(lcLanguage->itemData(_Index).toInt());
}
