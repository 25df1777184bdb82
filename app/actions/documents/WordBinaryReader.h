#pragma once
#include "RichText.h"

#include <filesystem>

// Reads a binary Word 97–2003 document (.doc) through the antiword program: its text, one
// paragraph per paragraph, in the system font. Throws FormatError when antiword is not installed
// or cannot read the file.
RichText readWordBinary(const std::filesystem::path& file);
