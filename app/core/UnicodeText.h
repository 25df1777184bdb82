#pragma once
#include <string>
#include <string_view>

// Unicode rules for UTF-8 text, as a reader perceives it.
namespace unicode {
// The first `count` user-perceived characters (grapheme clusters) of `text`: a letter with its
// combining marks, a flag or a family emoji counts once.
std::string firstCharacters(std::string_view text, std::size_t count);
// `text` without white space and line breaks (of any script) at either end.
std::string_view trimmed(std::string_view text);
// The length in bytes of the white space or line break (of any script: U+00A0, U+2009, U+3000 …)
// that starts at byte `at` of `text`; 0 when something else starts there, or a malformed sequence.
std::size_t whiteSpaceLength(std::string_view text, std::size_t at);
// Whether two texts are the same once normalised (canonical equivalence: "é" precomposed or as "e"
// with a combining accent).
bool canonicallyEqual(std::string_view a, std::string_view b);
// Whether `bytes` are well-formed UTF-8 (no stray or missing continuation bytes, overlong forms,
// surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes);
// `bytes` as valid UTF-8: every malformed sequence becomes U+FFFD.
std::string validUtf8(std::string_view bytes);
} // namespace unicode
