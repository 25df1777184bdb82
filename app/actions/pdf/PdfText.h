#pragma once
#include "actions/ActionError.h"

#include <poppler-page.h>
#include <string>

// The page's text in reading order (as pdftotext gives it), without the form feed poppler ends
// every page with. The text and Word conversions both take their words from it.
std::string pageText(const poppler::page& page);

// Whether UTF-8 text is empty once white space and line breaks are trimmed from both ends.
bool isBlank(const std::string& utf8);

// The failure of the text and Word conversions for a PDF without text (a scan, as a rule).
inline ActionError noTextFound() {
    return ActionError("No text found. This PDF looks like a scan");
}
