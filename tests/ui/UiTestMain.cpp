#include <QApplication>
#include <gtest/gtest.h>

// The windows run on the offscreen platform unless another is asked for. The desktop's language is
// Hungarian, so that a configuration without a saved language starts in Hungarian whatever the machine's
// locale; REMOTER_TEST_DESKTOP_LANGUAGE gives another.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QByteArray language = qgetenv("REMOTER_TEST_DESKTOP_LANGUAGE");
    qputenv("LANGUAGE", language.isEmpty() ? QByteArray("hu") : language);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
