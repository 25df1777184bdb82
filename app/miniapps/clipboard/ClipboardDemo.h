#pragma once
#include "Clip.h"

#include <vector>

// The clipboard page's demonstration entries, dated relative to `now`: a web address copied in a
// browser 40 s ago and a sentence from a chat 5 min ago.
std::vector<Clip> demoClips(Date now);
