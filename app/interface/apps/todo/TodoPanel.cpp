#include "TodoPanel.h"

#include "core/NotificationCenter.h"
#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "miniapps/Notifications.h"
#include "miniapps/todo/TodoStore.h"
#include "ui/Qui.h"

#include <algorithm>

using namespace qui;

namespace {
// The field's text and focus, kept together as the page's own state.
struct Draft {
    QString text;
    bool typing = false;
    bool operator==(const Draft&) const = default;
};

// Asks the shell to make the panel the key window, then focuses the field.
void askForKeyboard(const State<Draft>& draft) {
    NotificationCenter::shared().post(notchWantsKeyboard);
    draft.set({draft().text, true});
}

View input(const std::shared_ptr<TodoStore>& todos, const State<Draft>& draft) {
    Binding<QString> text([draft] { return draft().text; },
                          [draft](QString t) {
                              draft.set({std::move(t), draft().typing});
                          });
    Binding<bool> typing([draft] { return draft().typing; },
                         [draft](bool on) {
                             draft.set({draft().text, on});
                         });
    std::weak_ptr<TodoStore> weak = todos;
    TextInputOptions options{
        .onSubmit =
            [weak, draft] {
                if (auto store = weak.lock()) store->add(draft().text.toStdString());
                draft.set({QString(), true});
            },
        .onPress = [draft] { askForKeyboard(draft); },
        .focused = typing,
    };
    return HStack(VAlign::center, 7,
                  {
                      Symbol("plus").font(11, Weight::bold).foregroundColor(white(0.6)),
                      TextField(text, "Add a task and press Return", options).font(13),
                  })
        .padding(Insets(7, 11, 7, 11))
        .background(Capsule().fill(white(0.12)))
        .contentShape(CapsuleShape())
        .onTap([draft] { askForKeyboard(draft); })
        .id("todo.input");
}
} // namespace

View TodoPanel(const std::shared_ptr<TodoStore>& todos) {
    const auto& items = todos->items();
    const bool anyDone = std::any_of(items.begin(), items.end(), [](const Todo& t) { return t.done; });
    std::weak_ptr<TodoStore> weak = todos;
    View header = WithState<Draft>({}, [todos, anyDone, weak](State<Draft> draft) {
        return HStack(VAlign::center, 8,
                      {
                          input(todos, draft),
                          If(anyDone,
                             [weak] {
                                 return PillButton("Clear done", [weak] {
                                     if (auto store = weak.lock()) store->clearDone();
                                 });
                             }),
                      });
    });
    View body = If(
        items.empty(),
        [] {
            return VStack(Align::center, 0,
                          {
                              Spacer(),
                              Text("Nothing to do. Add your first task above.")
                                  .font(12)
                                  .foregroundColor(white(0.55))
                                  .frame({.maxWidth = infinity}),
                              Spacer(),
                          });
        },
        [&] {
            auto key = [](const Todo& t) { return t.id.string(); };
            auto row = [&todos](const Todo& t) { return TodoRow(t, todos); };
            return ScrollView(VStack(Align::center, 3, {ForEach(items, key, row)}));
        });
    return VStack(Align::leading, 8, {header, body});
}

View TodoRow(const Todo& item, const std::shared_ptr<TodoStore>& todos) {
    std::weak_ptr<TodoStore> weak = todos;
    return Hover([item, weak](bool hover) {
        auto toggle = [item, weak] {
            withAnimation(Animation::easeInOut(0.2), [&] {
                if (auto store = weak.lock()) store->toggle(item);
            });
        };
        auto remove = [item, weak] {
            if (auto store = weak.lock()) store->remove(item);
        };
        return HStack(
                   VAlign::center, 9,
                   {
                       Symbol(item.done ? "checkmark.circle.fill" : "circle")
                           .font(16)
                           .foregroundColor(item.done ? green : white(0.7))
                           .contentShape(RectShape())
                           .onTap(toggle)
                           .id("tick"),
                       Text(item.text)
                           .font(13)
                           .literalGlyphs()
                           .strikethrough(item.done)
                           .foregroundColor(white(item.done ? 0.4 : 0.95))
                           .lineLimit(1)
                           .truncation(Truncation::tail),
                       Spacer(6),
                       If(hover, [&] { return IconButton("xmark", 10, remove).opacity(0.7).id("delete"); }),
                   })
            .padding(Edges::horizontal, 9)
            .frame(std::nullopt, 28)
            .background(RoundedRectangle(9).fill(white(hover ? 0.12 : 0.05)));
    });
}
