#pragma once
#include <cstdint>
#include <filesystem>

// Whether some page of a PDF may unpack to more than `limit` bytes, judged from its bytes alone:
// every Flate stream in the file together unpacks to more, or streams use a filter whose output
// can't be judged so (JBIG2, LZW, run-length), or a Flate stream says it is a picture (unpacking
// pictures here would cost more than asking qpdf), or the file is encrypted. False only when no page
// can unpack that far, so that reading most files needs no qpdf; true when it can't be read.
bool mayUnpackTooFar(const std::filesystem::path& file, std::uint64_t limit);
