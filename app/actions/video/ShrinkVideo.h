#pragma once
#include "AssetExporter.h"
#include "actions/FileAction.h"

#include <cstdint>

// The preset for a picture of this upright size, by its short side: above 1080 the 1920 × 1080
// preset, above 720 the 1280 × 720 one, otherwise medium quality.
ExportPreset shrinkPreset(double width, double height);

// Whether a shrunk result saves too little to keep: at least 95 % of the input's bytes (integer
// arithmetic). An input whose size is unknown (0) never counts as already small.
bool alreadySmall(std::uintmax_t inputBytes, std::uintmax_t resultBytes);

// Re-encodes a movie smaller as "<name> small.mp4". Throws ActionError "No video found in this
// file", "This video is already small" or the export's failures.
Paths shrinkVideo(const std::filesystem::path& input, const Progress& progress);
