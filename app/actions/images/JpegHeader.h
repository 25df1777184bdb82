#pragma once
#include <optional>
#include <string>
#include <string_view>

// A JPEG whose header has stray bytes between its segments (an editor's padding before an APP1,
// one byte before a quantisation table) decodes to the same pixels as one without them: the JPEG
// library skips them with a warning. That warning is the same kind it gives for a scan that is cut
// off or corrupt, which must refuse the picture, so the stray bytes are taken out before decoding
// and every warning that is left counts.
//
// The bytes of `jpeg` without the stray bytes before its first scan, or nothing when there are none
// (or the bytes are not a JPEG whose header can be walked to its first scan).
std::optional<std::string> withoutStrayHeaderBytes(std::string_view jpeg);
