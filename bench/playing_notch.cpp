// The menu-bar application's cost while a track plays: the real start-up on the X server of $DISPLAY
// with the player, tone and sound server that bench/playing_notch.sh starts. Phases: the notch closed
// (the level bars move in its ears); the pointer resting on it, so that it opens on the home page
// (the bars move beside the track's title too); the track paused and the notch closed again (nothing
// moves, so no frames). Prints a Markdown table (see AppBench.h).
//
//   playing_notch SECONDS PLAYER-CONTROL   (the control is the FIFO the test player reads its lines from)
#include "AppBench.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: playing_notch SECONDS PLAYER-CONTROL\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const std::string control = argv[2];
    ::setenv("QT_QPA_PLATFORM", "xcb", 0);
    AppBench bench(argc, argv);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint away(screen.left() + 100, screen.bottom() - 100);
    QCursor::setPos(away);
    auto open = [screen](AppDelegate&) {
        // Resting on the notch opens it; a pointer inside the open notch keeps it open.
        QCursor::setPos(screen.center().x(), screen.top() + 4);
        QTimer::singleShot(1000, [screen] { QCursor::setPos(screen.center().x(), screen.top() + 120); });
    };
    auto pauseAndClose = [control, away](AppDelegate&) {
        QCursor::setPos(away);
        if (FILE* f = std::fopen(control.c_str(), "w")) {
            std::fputs("status Paused\nchanged\n", f);
            std::fclose(f);
        }
    };
    return bench.run({{"playing, notch closed", {}, 1},
                      {"playing, home page open", open, 2},
                      {"paused, notch closed", pauseAndClose, 3}},
                     seconds);
}
