#include "PillButton.h"

#include "ui/State.h"

using namespace qui;

View PillButton(const QString& title, std::function<void()> tap) {
    return Hover([=](bool hover) {
        return Text(title)
            .font(12, Weight::semibold)
            .padding(Edges::horizontal, 13)
            .padding(Edges::vertical, 6)
            .background(Capsule().fill(white(hover ? 0.28 : 0.14)))
            .contentShape(CapsuleShape())
            .onTap(tap);
    });
}
