#pragma once
#include "actions/KindConversion.h"

// Carries out the catalogue's PDF row `id`: "merge", "shrink", "images", "word" or "text".
Paths runPdfAction(const std::string& id, const Paths& files, const Progress& progress);

// "text" alone and "word" alone: what a program that carries out only that one links (the text
// needs poppler only; Word needs poppler and the document writer).
Paths runPdfTextAction(const std::string& id, const Paths& files, const Progress& progress);
Paths runPdfWordAction(const std::string& id, const Paths& files, const Progress& progress);
