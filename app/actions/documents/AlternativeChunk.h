#pragma once
#include "RichText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A Word document can hold part of its body in another format (an "alternative format chunk": a
// web page, a web archive, RTF, plain text or another Word document), which Word shows in its
// place. Chunks inside chunks are followed this many Word documents deep.
constexpr int maxChunkNesting = 4;

// The content of such a chunk, read with the reader of its format: `contentType` is the package's
// content type for the part (parameters allowed), and the part's name tells the format when that
// type is missing or generic. Nothing when the format is not one of those, or the chunk can't be
// read: the rest of the document still reads. `nesting` is how many chunks deep the holder sits;
// a Word chunk's own parts are bounded by `partLimit`.
std::optional<RichText> readAlternativeChunk(std::string_view bytes, const std::string& contentType,
                                             const std::string& partName, int nesting,
                                             std::uint64_t partLimit);
