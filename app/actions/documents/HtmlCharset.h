#pragma once
#include <string>
#include <string_view>

// The character encoding a web page declares for itself in a <meta> element, read the way browsers
// prescan a page's bytes (a `charset` attribute, or `http-equiv="content-type"` with a `content`
// naming one), quoted or not, as the standard name of the encoding its label names; a label browsers
// don't know is passed over; "" when the page declares none. The prescan reaches
// further than browsers' first 1024 bytes: saved pages often start with a long script and declare
// their encoding only after it.
std::string declaredHtmlCharset(std::string_view page);
