#include "DropTargets.h"

#include "ui/Qui.h"

using namespace qui;

namespace {
struct TargetLook {
    double foreground, fill, border;
    double duration; // of the ease-out when the target becomes active or idle
};

// The look both targets share: content filling the space offered, a faint rounded fill, an inner
// border dashed 6 on and 5 off, slightly larger while active.
View dashedTarget(const View& content, bool active, const TargetLook& look) {
    const double radius = 16;
    return content.foregroundColor(white(look.foreground))
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .background(RoundedRectangle(radius).fill(white(look.fill)))
        .overlay(RoundedRectangle(radius).strokeBorder(white(look.border), 1.5, {6, 5}))
        .scaleEffect(active ? 1.02 : 1)
        .animation(Animation::easeOut(look.duration), active);
}
} // namespace

View DropHint(bool active, bool big) {
    std::vector<View> lines = {
        Symbol("tray.and.arrow.down.fill").font(big ? 34 : 22),
        Text(big ? "Drop to convert" : "Drop a file here").font(big ? 17 : 12, Weight::semibold),
    };
    // This line lists no sound files; the "Convert" zone of the shelf's drop page does.
    if (big)
        lines.push_back(Text("Images · PDFs · Documents · Videos").font(12).foregroundColor(white(0.55)));
    return dashedTarget(VStack(Align::center, 8, std::move(lines)), active,
                        {active ? 1 : 0.75, active ? 0.16 : 0.05, active ? 0.9 : 0.28, 0.15});
}

View DropZone(const QString& title, const QString& subtitle, const std::string& symbol, bool active) {
    View stack = VStack(
        Align::center, 7,
        {
            Symbol(symbol).font(28),
            Text(title).font(15, Weight::semibold),
            Text(subtitle).font(10).foregroundColor(white(0.55)).multilineTextAlignment(TextAlign::center),
        });
    return dashedTarget(stack, active, {active ? 1 : 0.7, active ? 0.18 : 0.05, active ? 0.9 : 0.25, 0.14});
}
