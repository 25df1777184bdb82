#pragma once
#include "RichText.h"

#include <string>

// The visible text of a document as UTF-8: each paragraph followed by a newline; pictures have no
// text and are left out.
std::string plainText(const RichText& doc);
