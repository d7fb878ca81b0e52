#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "support/test_environment.h"

int main(int argc, char* argv[]) {
    // Widget tests need a GUI application; offscreen lets the binary run anywhere, as when ctest
    // lists its tests without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    quorvel::testing::IsolateTestEnvironment();
    // Keeps the file dialog's settings and the trash out of the real user's folders.
    QStandardPaths::setTestModeEnabled(true);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
