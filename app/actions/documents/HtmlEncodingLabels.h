#pragma once
#include <string>
#include <string_view>

// The encoding a label names, as browsers resolve the labels of `<meta charset>` and of a content
// type ("latin1" and "ascii" name windows-1252, "sjis" shift_jis): its standard name, or "" for a
// label browsers don't know, which they ignore rather than trust. Case and surrounding white space
// don't count.
std::string encodingOfLabel(std::string_view label);
