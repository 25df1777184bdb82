#pragma once
#include "actions/FileAction.h"

#include <vector>

// The times of a GIF's frames for a clip of `duration` seconds: every 0.1 s over the first 15 s,
// at least one frame (at 0). Empty when the duration is not a finite number.
std::vector<double> gifFrameTimes(double duration);

// Turns the first 15 s of a movie into "<name>.gif": ten frames a second, at most 480 pixels on the
// long side, looping for ever. Throws ActionError "No video found in this file", "Couldn't create
// the GIF", "Couldn't save the GIF", or "Couldn't read NAME" when neither the header nor any
// packet tells the clip's length or when not one frame decodes. Frames past the last one the clip
// holds are left out.
Paths videoToGIF(const std::filesystem::path& input, const Progress& progress);
