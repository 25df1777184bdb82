#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's sound row `id`: the sound format of that raw value ("mp3", "wav",
// "m4a", "flac", "aiff").
Paths runSoundAction(const std::string& id, const Paths& files, const Progress& progress);
