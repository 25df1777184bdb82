#include "PillButton.h"

#include "ui/State.h"

using namespace qui;

View PillButton(const QString& title, std::function<void()> tap) {
    return Hover([=](bool hover) {
        return Text(title)
            .font(12, Weight::Semibold)
            .padding(Edges::Horizontal, 13)
            .padding(Edges::Vertical, 6)
            .background(Capsule().fill(white(hover ? 0.28 : 0.14)))
            .contentShape(CapsuleShape())
            .onTap(tap);
    });
}
