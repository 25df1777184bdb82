#include "ResultPanel.h"

#include "core/Files.h"
#include "core/Weakly.h"
#include "core/Workspace.h"
#include "interface/DragSource.h"
#include "interface/FileIcon.h"
#include "interface/PillButton.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
QString names(const Paths& paths) {
    if (paths.size() == 1) return QString::fromStdString(files::name(paths.front()));
    return QString::number(paths.size()) + " files saved";
}

std::vector<QUrl> fileUrls(const Paths& paths) {
    std::vector<QUrl> out;
    for (const auto& u : paths)
        out.push_back(QUrl::fromLocalFile(QString::fromStdString(u.string())));
    return out;
}
} // namespace

View ResultPanel(const std::shared_ptr<NotchModel>& model, const Paths& paths) {
    std::weak_ptr<NotchModel> weak = model;
    View icon = If(!paths.empty(), [&] {
        const auto first = paths.front();
        return DragSource(fileUrls(paths), [first] { return FileIcon(first, 46); }).frame(46, 46);
    });
    View result = HStack(VAlign::center, 12,
                         {
                             icon,
                             VStack(Align::leading, 2,
                                    {
                                        HStack(VAlign::center, 6,
                                               {
                                                   Symbol("checkmark.circle.fill").foregroundColor(green),
                                                   Text("Done").font(15, Weight::semibold),
                                               }),
                                        Text(names(paths))
                                            .font(12)
                                            .foregroundColor(white(0.65))
                                            .lineLimit(1)
                                            .truncation(Truncation::middle)
                                            .literalGlyphs(),
                                        Text("Saved next to the original. Drag the icon anywhere.")
                                            .font(11)
                                            .foregroundColor(white(0.45)),
                                    }),
                             Spacer(0),
                         });
    auto reveal = [weak, paths] {
        Workspace::shared().reveal(paths);
        if (auto m = weak.lock()) m->collapse();
    };
    auto back = weakly(model, [](NotchModel& m) { m.back(); });
    auto close = weakly(model, [](NotchModel& m) { m.collapse(); });
    View buttons = HStack(VAlign::center, {PillButton("Show in Folder", reveal), PillButton("Do more", back),
                                           PillButton("Close", close), Spacer()});
    return VStack(Align::center, 9, {Spacer(0), result, buttons, Spacer(0)});
}
