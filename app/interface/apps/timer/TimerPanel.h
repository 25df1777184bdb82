#pragma once
#include "ui/View.h"

#include <memory>

class TimerStore;

// The timer page: the time left in large rounded digits ("Time's up" in green once it has ended)
// over a line saying the length or that it shows beside the notch, then the five preset lengths and
// the Start/Pause and Reset buttons. Fills the page, its content centred.
qui::View TimerPanel(const std::shared_ptr<TimerStore>& timer);
