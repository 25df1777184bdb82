/*
 * Lays out the real settings page at 508 × 190 offline, with a manual main queue and in-memory
 * defaults installed first, and returns the centre of the named option in the named row, or a test
 * failure and the origin.
 */
#include "SettingsOptionPoint.h"

#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "interface/notch/SettingsPanel.h"
#include "shell/NotchModel.h"
#include "ui/Layout.h"

#include <cmath>
#include <gtest/gtest.h>

QPointF settingsOption(const QString& row, const QString& option) {
    MainQueue::install(std::make_shared<ManualQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    auto layout = qui::layout(SettingsPanel(NotchModel::create(), nullptr, "About"), {508, 190});
    const double y = layout.find(row).frame.center().y();
    // Options of the same name in other rows are skipped by comparing their centre height with the
    // row label's, within a point.
    for (const auto& f : layout.findAll(option))
        if (std::abs(f.frame.center().y() - y) < 1) return f.frame.center();
    ADD_FAILURE() << "no " << option.toStdString() << " in " << row.toStdString();
    return {};
}
