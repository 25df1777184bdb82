#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's image row `id`: a type ("jpg", "png", "heic", "avif"), "shrink",
// "half" or "pdf".
Paths runImageAction(const std::string& id, const Paths& files, const Progress& progress);
