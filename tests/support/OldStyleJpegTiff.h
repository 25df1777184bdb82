#pragma once
#include <string>

namespace testing_support {
// A TIFF in the old-style JPEG layout of early scanners and cameras: one strip holding a whole
// JPEG stream with 4:2:0 colour (`jpeg`, w × h), named by the JPEG interchange format tags.
std::string oldStyleJpegTiff(const std::string& jpeg, int w, int h);
} // namespace testing_support
