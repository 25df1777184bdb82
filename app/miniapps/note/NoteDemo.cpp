/*
 * Supplies the fixed quick-note text for the snapshot mode, one line per newline.
 */
#include "NoteDemo.h"

std::string demonstrationNote() {
    return "Ideas for the launch video\n- open on the notch\n- drop a video, crop to 9:16\n- timer beside "
           "the notch";
}
