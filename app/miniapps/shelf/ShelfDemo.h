#pragma once
#include <filesystem>
#include <vector>

// The snapshot mode's shelf: a PDF, a PNG picture, an MP4 video and a Word document on the Desktop.
std::vector<std::filesystem::path> demonstrationShelf();
