#pragma once
#include "RichText.h"

#include <string_view>

// Reads plain text (and Markdown, whose marks stay as written) as strict UTF-8: one paragraph per
// line, one run in the system font at 12 points. Other encodings are not guessed: bytes that are
// not UTF-8 throw FormatError.
RichText readPlainText(std::string_view bytes);
