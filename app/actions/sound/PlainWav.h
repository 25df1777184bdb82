#pragma once
#include <filesystem>

// Whether a file is a WAV of 16-bit integer PCM in one or two channels, with its sound data
// complete: what the converter's plain 16-bit WAV of it would hold sample for sample, so LAME can
// take the file as it is. Reads the header only; false for anything else or a file it can't read.
bool isPlain16BitWav(const std::filesystem::path& file);
