#pragma once
#include "RunMode.h"

// A `--run` host for conversions that use Qt's GUI classes (text layout, the PDF writer): the
// conversion runs on a worker thread while the main thread serves a GUI application's event loop,
// offscreen (nothing is shown, no display is needed); the run ends on the main thread.
void underGuiApplication(int argc, char** argv, const std::function<RunOutcome()>& conversion);
