// Linked with every object of the media and mini-app logic and nothing but their own libraries: the
// program links only if that logic needs no Qt Gui (or any library its link lines do not name), and
// the check beside it reads the libraries the program needs. It is never run.
#include "media/MusicWatcher.h"
#include "miniapps/Hub.h"

int main(int argc, char**) {
    if (argc > 1) {
        Hub hub(Services{}, false);
        hub.music->start();
    }
    return 0;
}
