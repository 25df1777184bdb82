#pragma once
#include <filesystem>

// Writes a baseline JPEG (4:2:0 chroma, as libjpeg's defaults have it) from 32-bit pixels laid out
// as cairo's RGB24 image surfaces hold them, row by row as they are, with no copy of the image.
// `dotsPerInch` goes into the file's density. Throws std::runtime_error when the file can't be written.
void writeJpegRows(const std::filesystem::path& file, const unsigned char* pixels, int width, int height,
                   int stride, int quality, int dotsPerInch);
