#include "TabButton.h"

#include "ui/State.h"

#include <algorithm>

using namespace qui;

namespace {
View badgeView(int badge, double drop) {
    return Text(QString::number(std::min(badge, 99)))
        .font(8, Weight::bold)
        .foregroundColor(black())
        .padding(Edges::horizontal, 3.5)
        .frame({.minWidth = 13, .minHeight = 13})
        .background(Capsule().fill(white()))
        .offset(4, -4 + drop);
}
} // namespace

View TabButton(const std::string& symbol, const QString& help, bool selected, int badge,
               std::function<void()> tap, double badgeDrop) {
    return Hover([=](bool hover) {
        double opacity = selected ? 1.0 : hover ? 0.8 : 0.45;
        return Symbol(symbol)
            .font(12, Weight::semibold)
            .foregroundColor(white(opacity))
            .frame(30, 22)
            .background(Capsule().fill(white(selected ? 0.18 : 0)))
            .overlay(If(badge >= 1, [badge, badgeDrop] { return badgeView(badge, badgeDrop); }),
                     Alignment::topTrailing)
            .contentShape(RectShape())
            .onTap(tap)
            .help(help);
    });
}
