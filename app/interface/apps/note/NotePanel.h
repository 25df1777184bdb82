#pragma once
#include "ui/View.h"

#include <memory>

class NoteStore;

// The quick note page: a multi-line editor bound to the note on a faint rounded background, with a
// placeholder while the note is empty that lets clicks through to the editor. A click anywhere on the
// page asks the shell for the keyboard (notchWantsKeyboard), then focuses the editor.
qui::View NotePanel(const std::shared_ptr<NoteStore>& note);
