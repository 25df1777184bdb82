#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's video row `id`: a crop ("9x16", "4x5", "1x1"), "shrink", "gif", or
// the sound of the video as "mp3" or "wav".
Paths runVideoAction(const std::string& id, const Paths& files, const Progress& progress);
