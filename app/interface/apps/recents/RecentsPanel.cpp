#include "RecentsPanel.h"

#include "core/Files.h"
#include "core/Weakly.h"
#include "core/Workspace.h"
#include "core/Xdg.h"
#include "interface/DragSource.h"
#include "interface/FileIcon.h"
#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "interface/RelativeDate.h"
#include "ui/Qui.h"

using namespace qui;

View RecentsPanel(const std::shared_ptr<NotchModel>& model) {
    const auto& recents = model->recents();
    auto clear = weakly(model, [](NotchModel& m) { m.clearRecents(); });
    View header = HStack(VAlign::center, {Text("Recent").font(15, Weight::semibold), Spacer(),
                                          If(!recents.empty(), PillButton("Clear list", clear))});
    View body = If(
        recents.empty(),
        [] {
            return VStack(Align::leading, 8,
                          {
                              Spacer(),
                              Text("Files you convert will be listed here.")
                                  .font(12)
                                  .foregroundColor(white(0.55))
                                  .frame({.maxWidth = infinity}),
                              Spacer(),
                          });
        },
        [&] {
            auto key = [](const RecentItem& i) { return i.id(); };
            return ScrollView(VStack(Align::center, 4, {ForEach(recents, key, RecentRow)}));
        });
    return VStack(Align::leading, 8, {header, body});
}

View RecentRow(const RecentItem& item) {
    const auto path = item.path;
    const QString name = QString::fromStdString(files::name(path));
    const QString folder = QString::fromStdString(files::withTilde(path.parent_path(), xdg::home()));
    const QString age = RelativeDateFormatter::shared().string(item.date, Date::now());
    return Hover([=](bool hover) {
        return HStack(VAlign::center, 9,
                      {
                          DragSource({QUrl::fromLocalFile(QString::fromStdString(path.string()))},
                                     [path] { return FileIcon(path, 26); })
                              .frame(26, 26),
                          VStack(Align::leading, 0,
                                 {
                                     Text(name)
                                         .font(12, Weight::semibold)
                                         .lineLimit(1)
                                         .truncation(Truncation::middle)
                                         .literalGlyphs(),
                                     Text(folder)
                                         .font(10)
                                         .foregroundColor(white(0.5))
                                         .lineLimit(1)
                                         .truncation(Truncation::head)
                                         .literalGlyphs(),
                                 }),
                          Spacer(6),
                          Text(age).font(10).foregroundColor(white(0.45)),
                          IconButton("magnifyingglass.circle.fill", 15,
                                     [path] { Workspace::shared().reveal({path}); })
                              .opacity(0.8),
                      })
            .padding(Edges::horizontal, 8)
            .padding(Edges::vertical, 4)
            .background(RoundedRectangle(9).fill(white(hover ? 0.14 : 0.06)))
            .onTap(2, [path] { Workspace::shared().open(path); });
    });
}
