#pragma once
#include "RichText.h"
#include "ZipReader.h"

#include <string_view>

// Reads an OpenDocument text (.odt) held in memory from its content.xml and styles.xml:
// paragraphs and headings with their alignment and page breaks, spans with bold, italic,
// underline, strike, size, colour and font (through the styles and their parents), spaces, tabs
// and line breaks, lists with their numbers or bullets written out, tables as tab-separated rows
// and PNG, JPEG or GIF pictures. A part that unpacks to more than `partLimit` bytes is refused.
// Throws FormatError.
RichText readOdt(std::string_view bytes, std::uint64_t partLimit = ZipReader::maxEntrySize);
