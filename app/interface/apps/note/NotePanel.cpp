#include "NotePanel.h"

#include "core/NotificationCenter.h"
#include "miniapps/Notifications.h"
#include "miniapps/note/NoteStore.h"
#include "ui/Qui.h"

using namespace qui;

View NotePanel(const std::shared_ptr<NoteStore>& note) {
    const bool empty = note->text().empty();
    std::weak_ptr<NoteStore> weak = note;
    return WithState<bool>(false, [weak, empty](State<bool> typing) {
        Binding<QString> text(
            [weak] {
                auto store = weak.lock();
                return store ? QString::fromStdString(store->text()) : QString();
            },
            [weak](QString t) {
                if (auto store = weak.lock()) store->setText(t.toStdString());
            });
        auto askForKeyboard = [typing] {
            NotificationCenter::shared().post(notchWantsKeyboard);
            typing.set(true);
        };
        return ZStack(Alignment::topLeading,
                      {
                          TextEditor(text, {.onPress = askForKeyboard, .focused = typing.binding()})
                              .font(13)
                              .id("note.editor"),
                          If(empty,
                             [] {
                                 return Text("Click and type. Your note is saved by itself.")
                                     .font(13)
                                     .foregroundColor(white(0.35))
                                     .padding(Insets(0, 5, 0, 0))
                                     .allowsHitTesting(false);
                             }),
                      })
            .padding(8)
            .background(RoundedRectangle(12).fill(white(0.07)))
            .contentShape(RoundedRectShape(12))
            .onTap(askForKeyboard);
    });
}
