#pragma once
#include "actions/FileAction.h"

#include <vector>

// The catalogue's entries for documents, in display order: "pdf" always, "word" unless every file
// is already a .docx, "text" unless every file is already a .txt. Each converts the files one after
// another and reports no progress.
void documentActions(const Urls& files, std::vector<FileAction>& out);
