// Linked with every object of the notch's logic and of the catalogue, and nothing but their own
// libraries: the program links only if that logic needs no converter (or any library its link lines
// do not name), and the check beside it reads the libraries the program needs. It is never run.
#include "actions/Catalogue.h"
#include "shell/NotchModel.h"

int main(int argc, char** argv) {
    if (argc > 1) return int(actions({argv[1]}).actions.size());
    return 0;
}
