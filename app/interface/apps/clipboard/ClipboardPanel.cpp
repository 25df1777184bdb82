#include "ClipboardPanel.h"

#include "ClipThumbnails.h"
#include "core/UnicodeText.h"
#include "core/Weakly.h"
#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "interface/RelativeDate.h"
#include "ui/Qui.h"

#include <QImage>

using namespace qui;

std::string clipSymbol(const Clip& clip) {
    switch (clip.kind) {
    case Clip::Kind::image:
        return "photo";
    case Clip::Kind::files:
        return "doc";
    case Clip::Kind::text:
        break;
    }
    const auto text = unicode::trimmed(clip.text);
    const bool link = text.starts_with("http://") || text.starts_with("https://");
    return link ? "link" : "text.alignleft";
}

View ClipboardPanel(const std::shared_ptr<ClipboardStore>& clips, bool canPaste,
                    std::function<void(const Clip&)> choose) {
    const auto& items = clips->items();
    View header = HStack({
        Text("Clipboard").font(15, Weight::semibold),
        Text(canPaste ? "Click an item to paste it" : "Click an item to copy it again")
            .font(11)
            .foregroundColor(white(0.5)),
        Spacer(),
        If(!items.empty(), PillButton("Clear", weakly(clips, [](ClipboardStore& s) { s.clear(); }))),
    });
    View body = If(
        items.empty(),
        [] {
            return VStack(Align::leading, 8,
                          {
                              Spacer(),
                              Text(ClipboardStore::enabled() ? "Things you copy will be listed here."
                                                             : "Clipboard history is turned off in settings.")
                                  .font(12)
                                  .foregroundColor(white(0.55))
                                  .frame({.maxWidth = infinity}),
                              Spacer(),
                          });
        },
        [&] {
            auto key = [](const Clip& c) { return c.id.string(); };
            auto row = [clips, choose](const Clip& c) {
                return ClipRow(c, clips, [choose, c] { choose(c); });
            };
            return ScrollView(VStack(Align::center, 3, {ForEach(items, key, row)}));
        });
    return VStack(Align::leading, 8, {header, body});
}

View ClipRow(const Clip& clip, const std::shared_ptr<ClipboardStore>& clips, std::function<void()> tap) {
    // A picture is decoded once, off the main thread; until it is, the row shows its icon.
    QImage thumbnail;
    if (clip.kind == Clip::Kind::image)
        thumbnail = ClipThumbnails::of(clips)->thumbnail(clip).value_or(QImage());
    const bool copied = clips->justCopied() == clip.id;
    std::string details = clip.app;
    const QString age = RelativeDateFormatter::shared().string(clip.date, Date::now());
    if (!age.isEmpty()) details += (details.empty() ? "" : " \u00B7 ") + age.toStdString();
    auto remove = weakly(clips, [clip](ClipboardStore& s) { s.remove(clip); });

    return Hover([=](bool hover) {
        View icon = thumbnail.isNull()
                        ? Symbol(clipSymbol(clip)).font(12).foregroundColor(white(0.7)).frame(22, 22)
                        : Image(thumbnail).resizable().scaledToFill().frame(22, 22).clipShape(
                              RoundedRectShape(5, CornerStyle::continuous));
        View trailing = copied
                            ? Label("Copied", "checkmark").font(10, Weight::semibold).foregroundColor(green)
                        : hover ? IconButton("xmark", 10, remove).opacity(0.7)
                                : Text(details).font(10).foregroundColor(white(0.4)).lineLimit(1);
        return HStack(VAlign::center, 9,
                      {
                          icon,
                          // What was copied, as it was copied: names, paths, code.
                          Text(clip.preview())
                              .font(12, Weight::medium)
                              .lineLimit(1)
                              .truncation(Truncation::tail)
                              .literalGlyphs(),
                          Spacer(6),
                          trailing,
                      })
            .padding(Edges::horizontal, 9)
            .frame(std::nullopt, 28)
            .background(RoundedRectangle(9).fill(white(hover ? 0.14 : 0.05)))
            .contentShape(RectShape())
            .onTap(tap);
    });
}
