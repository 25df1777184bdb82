#pragma once
#include "core/Services.h"

// The Linux implementations of every service the stores use. Creating them starts nothing: each
// connects to its server (PulseAudio, the session bus) only when a store first asks it for something.
Services desktopServices();
