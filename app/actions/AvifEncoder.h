#pragma once
#include "core/MainQueue.h"

// Whether this computer can encode AVIF pictures: libheif with an AV1 encoder, and a known media
// type for the results. libheif is loaded by name for the question, so that the notch links no
// picture codec.

// Asks now. The first call loads libheif (some 15 ms) and later calls give the same answer; for the
// command line and the converters, never for the panel's main thread.
bool avifEncoderPresent();

// The panel asks once at start, on a thread of its own, and the answer reaches the main thread
// through `poster`. When it is yes, `offered` runs there next, so that rows already on show can be
// offered again. Call on the main thread; later calls do nothing.
void askAvifEncoderAhead(MainQueue::Poster poster, std::function<void()> offered = {});

// Whether the catalogue offers AVIF, on the main thread. Where the answer was asked ahead: that
// answer once it has come, and no until then. Otherwise: the answer asked now.
bool avifOffered();
