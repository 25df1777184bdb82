#pragma once
#include <string>
#include <string_view>

// antiword writes a character outside the Basic Multilingual Plane as the UTF-8 forms of its two
// UTF-16 surrogates (CESU-8), which no UTF-8 reader accepts. Returns `text` with each such pair
// written as the one four-byte UTF-8 sequence it stands for; a surrogate without its partner becomes
// U+FFFD. Everything else is left as it is.
std::string joinedSurrogatePairs(std::string_view text);
