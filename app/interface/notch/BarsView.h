#pragma once
#include "core/Published.h"
#include "ui/View.h"

#include <optional>
#include <vector>

// Five small bars that move with the sound. With measured band levels while something plays, bar i
// stands at level i × 0.86 + 0.14 (0.14 for a missing level) and follows changes within 0.06 s.
// Otherwise the bars move by themselves every 0.22 s, gliding between ticks: |sin(1.7 i + 3.1 t)| ×
// 0.7 + 0.3 at t seconds since 2001-01-01 while playing, a still 0.2 when not. Each bar is a capsule
// as tall as the row, scaled about its centre to its value kept between 0.12 and 1.
qui::View BarsView(const std::optional<std::vector<double>>& levels, bool playing);
// The same bars following live levels: a quiet change of their values moves only the bars, without
// rebuilding the rest of the view.
qui::View BarsView(Published<std::optional<std::vector<double>>>& levels, bool playing);
