#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's document row `id` ("pdf", "word" or "text"): the files are converted
// one after another, with no progress reported.
Paths runDocumentAction(const std::string& id, const Paths& files, const Progress& progress);
