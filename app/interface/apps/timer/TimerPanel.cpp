#include "TimerPanel.h"

#include "core/Weakly.h"
#include "interface/PillButton.h"
#include "miniapps/timer/TimerStore.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
View preset(const std::shared_ptr<TimerStore>& timer, int minutes) {
    const bool chosen = timer->minutes() == minutes;
    return Text(QString::number(minutes))
        .font(12, Weight::semibold)
        .foregroundColor(chosen ? black() : white(0.85))
        .frame(38, 28)
        .background(Capsule().fill(chosen ? white() : white(0.12)))
        .contentShape(CapsuleShape())
        .onTap(weakly(timer, [minutes](TimerStore& t) { t.choose(minutes); }))
        .id("preset." + std::to_string(minutes));
}
} // namespace

View TimerPanel(const std::shared_ptr<TimerStore>& timer) {
    const bool finished = timer->finished();
    const bool running = timer->running();
    View time = Text(finished ? QString("Time's up") : QString::fromStdString(timer->label()))
                    .font(Font{finished ? 30.0 : 46.0, Weight::semibold, Design::rounded, true})
                    .foregroundColor(finished ? green : white())
                    .id("timer.time");
    View line = Text(running ? QString("Shows beside the notch while it runs")
                             : QString::number(timer->minutes()) + " minutes")
                    .font(11)
                    .foregroundColor(white(0.5))
                    .id("timer.line");
    std::vector<View> presets;
    for (int m : TimerStore::presets)
        presets.push_back(preset(timer, m));
    return HStack(
               VAlign::center, 22,
               {
                   VStack(Align::center, 2, {time, line}).frame(230, std::nullopt),
                   VStack(Align::leading, 12,
                          {
                              HStack(VAlign::center, 6, std::move(presets)),
                              HStack(VAlign::center, 8,
                                     {
                                         PillButton(running ? "Pause" : "Start",
                                                    weakly(timer, [](TimerStore& t) { t.toggle(); })),
                                         PillButton("Reset", weakly(timer, [](TimerStore& t) { t.reset(); })),
                                     }),
                          }),
                   Spacer(0),
               })
        .frame({.maxWidth = infinity, .maxHeight = infinity});
}
