#include "MorePanel.h"

#include "AppKeys.h"
#include "miniapps/AppsStore.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

View tile(AppID id, const std::function<void(AppID)>& open) {
    return HStack(VAlign::center, 7,
                  {
                      Symbol(symbol(id)).font(13).frame(18, std::nullopt),
                      Text(text(title(id))).font(11, Weight::semibold).lineLimit(1).minimumScaleFactor(0.8),
                      Spacer(),
                  })
        .padding(Edges::horizontal, 10)
        .frame(std::nullopt, 38)
        .background(RoundedRectangle(11).fill(white(0.1)))
        .contentShape(RoundedRectShape(11, CornerStyle::continuous))
        .onTap([open, id] { open(id); });
}
} // namespace

View MorePanel(const std::shared_ptr<AppsStore>& apps, std::function<void(AppID)> open) {
    const auto enabled = apps->enabled();
    const auto keys = appKeys(enabled);
    std::vector<View> tiles;
    for (std::size_t i = 0; i < enabled.size(); ++i)
        tiles.push_back(listItem(tile(enabled[i], open)).id(keys[i]));
    return VStack(Align::leading, 8,
                  {
                      Text("All mini apps").font(15, Weight::semibold),
                      ScrollView(Grid(4, 10, 8, 8, std::move(tiles))),
                  });
}
