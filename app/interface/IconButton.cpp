#include "IconButton.h"

#include "ui/State.h"

using namespace qui;

View IconButton(const std::string& symbol, double size, std::function<void()> tap) {
    return Hover([=](bool hover) {
        return Symbol(symbol)
            .font(size)
            .foregroundColor(white(hover ? 1.0 : 0.85))
            .frame(size + 10, size + 10)
            .contentShape(RectShape())
            .onTap(tap);
    });
}
