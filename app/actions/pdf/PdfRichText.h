#pragma once
#include "actions/documents/RichText.h"

#include <filesystem>

// The text of a PDF as rich text for the Word document: one paragraph per line of text in reading
// order, runs split where the font size, boldness or slant changes, and a page break wherever the
// plain text has a form feed (before each page once some text has been gathered; a page without
// text then adds an empty paragraph that starts on a new page). Throws ActionError when the PDF
// cannot be opened or holds no text.
RichText pdfRichText(const std::filesystem::path& file);
