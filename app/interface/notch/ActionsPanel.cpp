#include "ActionsPanel.h"

#include "core/Files.h"
#include "core/Weakly.h"
#include "interface/FileIcon.h"
#include "interface/IconButton.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
QString title(const Paths& files) {
    if (files.empty()) return {};
    if (files.size() == 1) return QString::fromStdString(files::name(files.front()));
    return QString::number(files.size()) + " files";
}

QString subtitle(FileKind kind) {
    switch (kind) {
    case FileKind::image:
        return "Convert or shrink";
    case FileKind::pdf:
        return "Convert, shrink or merge";
    case FileKind::document:
        return "Convert to";
    case FileKind::video:
        return "Crop for social, shrink or convert";
    case FileKind::audio:
        return "Convert to another sound format";
    case FileKind::other:
        break;
    }
    return {};
}
} // namespace

View ActionsPanel(const std::shared_ptr<NotchModel>& model) {
    const Paths& files = model->files();
    View header =
        HStack(VAlign::center, 10,
               {
                   If(!files.empty(), [&] { return FileIcon(files.front(), 30); }),
                   VStack(Align::leading, 1,
                          {
                              Text(title(files))
                                  .font(14, Weight::semibold)
                                  .lineLimit(1)
                                  .truncation(Truncation::middle)
                                  .literalGlyphs(),
                              Text(subtitle(model->kind())).font(11).foregroundColor(white(0.55)),
                          }),
                   Spacer(),
                   IconButton("xmark.circle.fill", 17, weakly(model, [](NotchModel& m) { m.collapse(); }))
                       .opacity(0.7),
               });
    View chips = ForEach(
        model->available(), [](const FileAction& a) { return a.id; },
        [&model](const FileAction& a) {
            return ActionChip(a, weakly(model, [a](NotchModel& m) { m.run(a); }));
        });
    return VStack(Align::leading, 10,
                  {
                      header,
                      Grid(/*columns*/ 6, /*min*/ 10, /*spacing*/ 8, /*rowSpacing*/ 8, {chips}),
                      Spacer(0),
                  });
}

View ActionChip(const FileAction& action, std::function<void()> tap) {
    return Hover([action, tap](bool hover) {
        return VStack(Align::center, 4,
                      {
                          Symbol(action.symbol).font(18).frame(std::nullopt, 22),
                          Text(action.title).font(11, Weight::semibold).lineLimit(1),
                      })
            .frame({.maxWidth = infinity})
            .frame(std::nullopt, 62)
            .background(RoundedRectangle(14).fill(white(hover ? 0.24 : 0.1)))
            .contentShape(RectShape())
            .onTap(tap)
            .scaleEffect(hover ? 1.04 : 1)
            .animation(Animation::easeOut(0.12), hover);
    });
}
