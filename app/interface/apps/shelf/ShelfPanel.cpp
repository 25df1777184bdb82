#include "ShelfPanel.h"

#include "core/Files.h"
#include "core/Weakly.h"
#include "core/Workspace.h"
#include "interface/DragSource.h"
#include "interface/FileIcon.h"
#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "miniapps/shelf/ShelfStore.h"
#include "ui/Qui.h"

using namespace qui;
namespace fs = std::filesystem;

View ShelfPanel(const std::shared_ptr<ShelfStore>& shelf) {
    const auto& items = shelf->items();
    View header =
        HStack(VAlign::center,
               {
                   Text("File shelf").font(15, Weight::semibold),
                   Text("Drag a file out to use it").font(11).foregroundColor(white(0.5)),
                   Spacer(),
                   If(!items.empty(),
                      [&] { return PillButton("Clear", weakly(shelf, [](ShelfStore& s) { s.clear(); })); }),
               });
    View body = If(
        items.empty(),
        [] {
            return VStack(
                Align::center, 8,
                {
                    Spacer(),
                    Text(QString::fromUtf8("Drag a file to the notch and drop it on “Keep on shelf”.\n"
                                           "It waits here until you drag it somewhere else."))
                        .font(12)
                        .foregroundColor(white(0.55))
                        .multilineTextAlignment(TextAlign::center)
                        .frame({.maxWidth = infinity}),
                    Spacer(),
                });
        },
        [&] {
            auto key = [](const fs::path& p) { return p.string(); };
            auto tile = [&shelf](const fs::path& p) { return ShelfTile(p, shelf); };
            return VStack(
                Align::leading, 0,
                {
                    // As tall as the tiles, so that the spacer below pushes the row to the top.
                    ScrollView(Axis::horizontal, HStack(VAlign::center, 8, {ForEach(items, key, tile)}))
                        .fixedSize(false, true),
                    Spacer(0),
                });
        });
    return VStack(Align::leading, 8, {header, body});
}

View ShelfTile(const fs::path& path, const std::shared_ptr<ShelfStore>& shelf) {
    const QString name = QString::fromStdString(files::name(path));
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path.string()));
    std::weak_ptr<ShelfStore> weak = shelf;
    return Hover([=](bool hover) {
        return VStack(Align::center, 5,
                      {
                          DragSource({url}, [path] { return FileIcon(path, 50); }).frame(50, 50),
                          Text(name)
                              .font(10, Weight::medium)
                              .literalGlyphs()
                              .lineLimit(2)
                              .multilineTextAlignment(TextAlign::center)
                              .truncation(Truncation::middle)
                              .frame(84, std::nullopt),
                      })
            .padding(Edges::vertical, 9)
            .frame(96, 104)
            .background(RoundedRectangle(13).fill(white(hover ? 0.14 : 0.07)))
            .overlay(If(hover,
                        [&] {
                            return IconButton("xmark.circle.fill", 13,
                                              [weak, path] {
                                                  if (auto s = weak.lock()) s->remove(path);
                                              })
                                .opacity(0.8)
                                .id("remove");
                        }),
                     Alignment::topTrailing)
            .contentShape(RoundedRectShape(13))
            .onTap(2, [path] { Workspace::shared().open(path); });
    });
}
