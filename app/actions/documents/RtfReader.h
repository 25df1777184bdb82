#pragma once
#include "RichText.h"

#include <string_view>

// Reads Rich Text Format: groups, the font and colour tables, bold, italic, underline, strike,
// sizes, colours, alignment, paragraphs, line and page breaks, tabs, \uN Unicode with its
// fallbacks, code-page escapes, tables as tab-separated rows and PNG or JPEG pictures.
// Destinations it does not know are skipped; running heads and feet are read only when the body
// shows nothing. A fragment without the document's group and header (one that starts with a group
// or a control word) is read as a document's body. A file cut short (unclosed groups, \binN past
// the end) gives what it holds; what follows the document's group is ignored. Throws FormatError
// for what is not RTF and for nesting deeper than any writer makes.
RichText readRtf(std::string_view bytes);
