#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's PDF row `id`: "merge", "shrink", "images", "word" or "text".
Paths runPdfAction(const std::string& id, const Paths& files, const Progress& progress);
