#pragma once
#include "ui/View.h"

#include <memory>

class SystemStore;

// The system page: ring gauges for the battery (only when there is one), the processor, memory and
// the disk, side by side. The store samples while the page is on screen.
qui::View SystemPanel(const std::shared_ptr<SystemStore>& system);
