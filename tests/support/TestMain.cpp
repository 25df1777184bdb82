#include <QGuiApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Every test program runs with a Qt application (offscreen unless the test run asks for a display),
// so Qt-based code under test has what it needs.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
