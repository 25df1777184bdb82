#pragma once
#include "ui/View.h"

#include <QString>
#include <functional>
#include <string>

// The icon button of the top strip that switches mini-apps: a tooltip, a selected look and a badge
// (none below 1, at most 99 shown). The badge rises 4 points above the button's corner, less
// `badgeDrop` where the strip above the button is too short for it.
qui::View TabButton(const std::string& symbol, const QString& help, bool selected, int badge,
                    std::function<void()> tap, double badgeDrop = 0);
inline qui::View TabButton(const std::string& symbol, const QString& help, bool selected,
                           std::function<void()> tap) {
    return TabButton(symbol, help, selected, 0, std::move(tap));
}
