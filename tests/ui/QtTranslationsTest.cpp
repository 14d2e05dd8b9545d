/*
 * Checks that Qt's own texts follow the chosen language, using one file dialog label as the probe.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

QString LookIn() {
    return QCoreApplication::translate("QFileDialog", "Look in:");
}

TEST(QtTranslationsTest, TheFileDialogSpeaksTheLanguageOfTheWindows) {
    TQtTranslations::Apply(1038);
    EXPECT_NE(LookIn(), "Look in:") << "Hungarian";
    const QString hungarian = LookIn();
    TQtTranslations::Apply(1031);
    EXPECT_NE(LookIn(), hungarian) << "German";
    // English has to undo the translation applied before it.
    TQtTranslations::Apply(1033);
    EXPECT_EQ(LookIn(), "Look in:") << "English is Qt's own";
}

} // namespace
