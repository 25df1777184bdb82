#pragma once
#include <string_view>

// How deeply the elements of an HTML text nest, closing them as HTML parsers do: an end tag
// closes the nearest open element of its name and everything opened inside it; void elements and
// those whose end tags are optional (p, li, tr, td, …) are not counted; comments and the contents
// of script, style, title and textarea are skipped. Qt's HTML reader takes time growing with the
// square of this depth, so very deep pages are refused before it sees them.
int htmlNestingDepth(std::string_view html);
