#include "EditMenu.h"

#include <QApplication>

EditMenu::EditMenu(QWidget* window) : QMenu(QStringLiteral("Edit"), window) {
    struct Item {
        const char* title;
        QKeySequence::StandardKey key;
        const char* slot;
    };
    static const Item items[] = {
        {"Undo", QKeySequence::Undo, "undo"},
        {"Cut", QKeySequence::Cut, "cut"},
        {"Copy", QKeySequence::Copy, "copy"},
        {"Paste", QKeySequence::Paste, "paste"},
        {"Select All", QKeySequence::SelectAll, "selectAll"},
    };
    for (const Item& item : items) {
        QAction* action = addAction(QString::fromUtf8(item.title));
        action->setShortcut(item.key);
        action->setShortcutContext(Qt::WindowShortcut);
        const char* slot = item.slot;
        connect(action, &QAction::triggered, this, [slot] {
            // The first responder: whichever widget has the keyboard focus.
            QWidget* focus = QApplication::focusWidget();
            if (!focus) return;
            if (focus->metaObject()->indexOfMethod((QByteArray(slot) + "()").constData()) < 0) return;
            QMetaObject::invokeMethod(focus, slot);
        });
        window->addAction(action);
    }
}
