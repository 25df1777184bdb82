#pragma once
#include "actions/FileAction.h"

#include <vector>

// The catalogue's entries for videos, in display order: the three crops, "shrink", "gif", then the
// sound of the video as MP3 and WAV.
void videoActions(const Urls& files, std::vector<FileAction>& out);
