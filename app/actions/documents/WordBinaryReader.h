#pragma once
#include "RichText.h"

#include <filesystem>
#include <string_view>

// Reads a binary Word 97–2003 document (.doc, whose bytes are given too) through the antiword
// program: its text, one paragraph per paragraph, in the system font. A document antiword refuses
// is read from its piece table where that works. Throws FormatError when antiword is not installed
// or neither can read the file.
RichText readWordBinary(const std::filesystem::path& file, std::string_view bytes);
