#pragma once
#include <QMenu>

// "Edit": Undo, Cut, Copy, Paste and Select All with the standard keys, sent to the focused text
// field of `window`. The panel shows no menu bar; the actions live on the window so that their keys
// work there, and reach any field that does not already handle the key itself.
class EditMenu : public QMenu {
public:
    explicit EditMenu(QWidget* window);
};
