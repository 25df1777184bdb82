#pragma once
#include "ui/View.h"

#include <functional>

// The text-capture page, a doorway to the sibling application Scrivlet: with Scrivlet installed,
// "Capture text" calls `capture` (the shell's hand-off); otherwise "Get Scrivlet" opens the maker's
// web site. Whether it is installed is asked again every time the page is drawn.
qui::View CapturePanel(std::function<void()> capture);
