#pragma once
#include "SoundFormat.h"
#include "actions/FileAction.h"

// Converts one sound file, or the sound of a video, to `format`, written beside the input by the
// result naming rule. The encoding is done by the bundle's audio converter helper and, for MP3, by
// LAME from an intermediate 16-bit WAV. When the converter cannot read the input directly, its
// sound is first made into that WAV (through an M4A of its sound track when need be) and the
// conversion tried once more from it. Intermediate files live in a private temporary folder that
// is removed on every end. Reports 0.1 at the start, 0.4 once an MP3's WAV is made, 1 at the end.
// Blocks the worker thread; throws ActionError with the user-facing reason, or the system's error.
Paths convertSound(const std::filesystem::path& input, SoundFormat format, const Progress& progress);
