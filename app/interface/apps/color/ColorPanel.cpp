#include "ColorPanel.h"

#include "core/Weakly.h"
#include "interface/PillButton.h"
#include "ui/Qui.h"

#include <algorithm>

using namespace qui;

namespace {
QColor qColor(const RGBColor& c) {
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue));
}
} // namespace

View ColorPanel(const std::shared_ptr<ColorStore>& colors, std::function<void()> pick) {
    const auto& copied = colors->copied();
    View status = copied ? Label(QString::fromStdString(*copied) + " copied", "checkmark")
                               .font(11, Weight::semibold)
                               .foregroundColor(green)
                               .literalGlyphs()
                         : Text("Click a color to copy its code").font(11).foregroundColor(white(0.5));
    std::vector<View> rows{
        HStack(VAlign::center, {Text("Color picker").font(15, Weight::semibold), status, Spacer(),
                                PillButton("Pick from screen", std::move(pick))}),
    };
    if (colors->colors().empty()) {
        rows.push_back(Spacer());
        rows.push_back(Text("Press \u201CPick from screen\u201D, then click any pixel.")
                           .font(12)
                           .foregroundColor(white(0.55))
                           .frame({.maxWidth = infinity}));
        rows.push_back(Spacer());
    } else {
        // A list made longer by hand would push the page, and the tab strip with it, off the screen:
        // two rows of seven are what a pick ever keeps, and all the page shows.
        const auto& all = colors->colors();
        const std::vector<std::string> shown(
            all.begin(), all.begin() + std::ptrdiff_t(std::min(all.size(), ColorStore::limit)));
        rows.push_back(Grid(7, 10, 8, 8,
                            {ForEach(
                                shown, [](const std::string& code) { return code; },
                                [&](const std::string& code) { return ColorSwatch(colors, code); })}));
        rows.push_back(Spacer(0));
    }
    return VStack(Align::leading, 10, std::move(rows));
}

View ColorSwatch(const std::shared_ptr<ColorStore>& colors, const std::string& code) {
    const QColor fill = qColor(ColorStore::color(code));
    return VStack(Align::center, 4,
                  {
                      RoundedRectangle(9)
                          .fill(fill)
                          .frame({.maxWidth = infinity})
                          .frame(std::nullopt, 34)
                          .overlay(RoundedRectangle(9).strokeBorder(white(0.2), 1)),
                      Text(QString::fromStdString(code))
                          .font(9, Weight::medium, Design::monospaced)
                          .foregroundColor(white(0.7))
                          .literalGlyphs(),
                  })
        .contentShape(RectShape())
        .onTap(weakly(colors, [code](ColorStore& store) { store.copy(code); }));
}
