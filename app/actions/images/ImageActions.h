#pragma once
#include "actions/FileAction.h"

#include <vector>

// The catalogue's entries for images, in display order: a type for each format the files are not
// all in already (AVIF only where it can be written), then "shrink", "half" and "pdf".
void imageActions(const Urls& files, std::vector<FileAction>& out);
