#pragma once
#include "miniapps/color/ColorStore.h"
#include "ui/View.h"

#include <functional>
#include <memory>

// The colour picker's page: a header with the copy confirmation and "Pick from screen" (which calls
// `pick`, the shell's colour hand-off), then the picked colours as swatches, seven to a row; a
// click on a swatch copies its code again.
qui::View ColorPanel(const std::shared_ptr<ColorStore>& colors, std::function<void()> pick);

// One swatch: the colour in a rounded rectangle 34 points tall over its code.
qui::View ColorSwatch(const std::shared_ptr<ColorStore>& colors, const std::string& code);
