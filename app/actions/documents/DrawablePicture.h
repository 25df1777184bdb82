#pragma once
#include <string>

// A document's picture in a form every result can show: PNG, JPEG and GIF stay as they are (and
// "jpg" is called "jpeg"); any other format libvips reads (TIFF, BMP, WebP, …) becomes PNG. False
// when the picture can't be shown, so the reader leaves it out.
bool makeDrawable(std::string& bytes, std::string& extension);
