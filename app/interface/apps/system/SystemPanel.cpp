#include "SystemPanel.h"

#include "Gauge.h"
#include "core/ByteCount.h"
#include "core/Weakly.h"
#include "miniapps/system/SystemStore.h"
#include "ui/Qui.h"

#include <cmath>

using namespace qui;

View SystemPanel(const std::shared_ptr<SystemStore>& system) {
    std::vector<View> gauges;
    if (const auto battery = system->battery()) {
        const bool charging = system->charging();
        gauges.push_back(Gauge(*battery, "Battery", charging ? "Charging" : "On battery",
                               charging ? "bolt.fill" : "battery.75percent", *battery < 0.2 ? red : green)
                             .id("gauge.battery"));
    }
    const double cpu = system->cpu(), memory = system->memory(), disk = system->diskUsed();
    gauges.push_back(Gauge(cpu, "Processor", "In use", "cpu", cpu > 0.8 ? orange : blue).id("gauge.cpu"));
    gauges.push_back(
        Gauge(memory, "Memory", "In use", "memorychip", memory > 0.85 ? orange : purple).id("gauge.memory"));
    gauges.push_back(Gauge(disk, "Disk",
                           QString::fromStdString(formatByteCount(system->diskFree())) + " free",
                           "internaldrive", disk > 0.9 ? red : teal)
                         .id("gauge.disk"));
    return HStack(VAlign::center, 14, std::move(gauges))
        .frame({.maxWidth = infinity, .maxHeight = infinity})
        .onAppear(weakly(system, [](SystemStore& s) { s.setActive(true); }))
        .onDisappear(weakly(system, [](SystemStore& s) { s.setActive(false); }));
}
