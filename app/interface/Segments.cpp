#include "Segments.h"

using namespace qui;

View Segments(const std::vector<QString>& options, Binding<int> selection) {
    const int selected = selection();
    std::vector<View> segments;
    for (int i = 0; i < int(options.size()); ++i) {
        const bool on = i == selected;
        segments.push_back(
            Text(options[std::size_t(i)])
                .font(11, Weight::semibold)
                .foregroundColor(on ? black() : white(0.85))
                .padding(Edges::horizontal, 11)
                .padding(Edges::vertical, 4)
                .background(Capsule().fill(on ? white() : clear))
                .contentShape(CapsuleShape())
                .onTap([selection, i] { withAnimation(std::nullopt, [&] { selection.set(i); }); }));
    }
    return HStack(VAlign::center, 3, std::move(segments))
        .padding(3)
        .background(Capsule().fill(white(0.12)))
        .fixedSize();
}
