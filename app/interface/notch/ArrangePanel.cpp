#include "ArrangePanel.h"

#include "AppKeys.h"
#include "core/Animation.h"
#include "interface/IconButton.h"
#include "interface/PillButton.h"
#include "interface/Segments.h"
#include "miniapps/AppsStore.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Moves an app with the short ease the rows slide with.
std::function<void()> mover(const std::shared_ptr<AppsStore>& apps, AppID id, int step) {
    return [weak = std::weak_ptr<AppsStore>(apps), id, step] {
        if (auto a = weak.lock()) withAnimation(Animation::easeInOut(0.15), [&] { a->move(id, step); });
    };
}

View onOffSwitch(const std::shared_ptr<AppsStore>& apps, AppID id) {
    std::weak_ptr<AppsStore> weak = apps;
    return Segments({"Off", "On"}, Binding<int>(
                                       [weak, id] {
                                           auto a = weak.lock();
                                           return a && a->isOn(id) ? 1 : 0;
                                       },
                                       [weak, id](int i) {
                                           if (auto a = weak.lock()) a->setOn(id, i == 1);
                                       }));
}

View row(const std::shared_ptr<AppsStore>& apps, AppID id) {
    const bool on = apps->isOn(id);
    return HStack(VAlign::center, 9,
                  {
                      Symbol(symbol(id))
                          .font(12)
                          .frame(22, std::nullopt)
                          .foregroundColor(white(on ? 0.9 : 0.35)),
                      Text(text(title(id))).font(12, Weight::medium).foregroundColor(white(on ? 0.95 : 0.4)),
                      Spacer(),
                      IconButton("chevron.up", 10, mover(apps, id, -1)),
                      IconButton("chevron.down", 10, mover(apps, id, 1)),
                      If(
                          id == AppID::home,
                          [] {
                              return Text("Always on")
                                  .font(10)
                                  .foregroundColor(white(0.4))
                                  .frame(78, std::nullopt);
                          },
                          [&] { return onOffSwitch(apps, id); }),
                  })
        .padding(Edges::horizontal, 9)
        .frame(std::nullopt, 30)
        .background(RoundedRectangle(9).fill(white(0.05)));
}
} // namespace

View ArrangePanel(const std::shared_ptr<AppsStore>& apps, std::function<void()> done) {
    const auto beside = QString::number(AppsStore::stripLimit - 1);
    // Each row keeps its identity as it moves, so the move slides.
    const auto order = apps->order();
    const auto keys = appKeys(order);
    std::vector<View> rows;
    for (std::size_t i = 0; i < order.size(); ++i)
        rows.push_back(listItem(row(apps, order[i])).id(keys[i]));
    return VStack(Align::leading, 6,
                  {
                      HStack({
                          Text("Mini apps").font(15, Weight::semibold),
                          Text("The first " + beside + " sit beside the notch. The rest go under ···")
                              .font(11)
                              .foregroundColor(white(0.5)),
                          Spacer(),
                          PillButton("Done", std::move(done)),
                      }),
                      ScrollView(VStack(Align::center, 3, {Group(std::move(rows))})),
                  });
}
