#pragma once
#include "actions/FileAction.h"

#include <vector>

// The catalogue's entries for sound files, in display order: MP3, WAV, M4A, FLAC and AIFF, each
// unless every file is already in that format.
void audioActions(const Urls& files, std::vector<FileAction>& out);
