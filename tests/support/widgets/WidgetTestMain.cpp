#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Test programs that host real widgets run with a widget application (offscreen unless the test run
// asks for a display). Defining main here keeps the plain-GUI main of the test support out of them.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
