#pragma once
#include <optional>
#include <string>
#include <string_view>

// The main text of a Word 97–2003 document read from its piece table, as UTF-8 with one line per
// paragraph: field codes left out (their results kept), table cells separated by tabs, pictures
// and other anchors dropped. For documents the antiword program refuses (it reads no text stream
// under a few hundred bytes). Nothing when the bytes are not such a document or its tables point
// outside the file.
std::optional<std::string> wordBinaryText(std::string_view bytes);
