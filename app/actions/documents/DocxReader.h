#pragma once
#include "RichText.h"
#include "ZipReader.h"

#include <string_view>

// Reads an Office Open XML text document (.docx) held in memory: paragraphs with their alignment
// and page breaks, runs with bold, italic, underline, strike, size, colour and font (from the
// styles too), tabs and line breaks, simple lists with their numbers or bullets written out,
// tables as tab-separated rows, inline PNG, JPEG or GIF pictures, and the content it holds in other
// formats where the body shows it. A part that unpacks to more than `partLimit` bytes is refused.
// `nesting` is how many chunks deep a document held in another sits. Throws FormatError.
RichText readDocx(std::string_view bytes, std::uint64_t partLimit = ZipReader::maxEntrySize, int nesting = 0);
