#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// The shell's Qt side needs widgets: a QApplication, offscreen unless the run asks for a display.
// The end-to-end tests start X servers of their own for the application they run.
int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
