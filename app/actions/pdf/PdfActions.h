#pragma once
#include "actions/FileAction.h"

#include <vector>

// The catalogue's entries for PDFs, in display order: "merge" for two files or more, then
// "shrink", "images", "word" and "text".
void pdfActions(const Urls& files, std::vector<FileAction>& out);

// The "text" entry alone, and a list of it alone: what `--run text` on PDFs offers.
FileAction pdfTextAction();
void pdfTextActions(const Urls& files, std::vector<FileAction>& out);

// The "word" entry alone, and a list of it alone: what `--run word` on PDFs offers.
FileAction pdfWordAction();
void pdfWordActions(const Urls& files, std::vector<FileAction>& out);
