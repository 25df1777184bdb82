#pragma once
#include "actions/FileAction.h"

#include <filesystem>
#include <string>

// The conversions offered for PDF files. Every failure the code detects is an ActionError naming
// the file by its last path component; results are named by outputPath and never half-written.

// One PDF of every page of `files`, in order, named after the first with the suffix "merged".
// Reports (i + 1) / n after the pages of input i are appended.
std::filesystem::path mergePDFs(const Paths& files, const Progress& progress);

// A rewritten copy with screen-resolution JPEG images ("Name small.pdf"); deleted again and
// refused when it is not smaller than the input. A PDF without pages is refused.
std::filesystem::path shrinkPDF(const std::filesystem::path& file);

// Every page as a JPEG at twice its size in points, on white: one image for a one-page PDF (no
// progress), otherwise a folder "Name pages" of "Page 001.jpg", … with (k + 1) / pages after page k.
Paths pdfToImages(const std::filesystem::path& file, const Progress& progress);

// The whole text in reading order, pages separated by form feeds; refuses a PDF without text.
std::string pdfText(const std::filesystem::path& file);

// pdfText written as UTF-8 to "Name.txt".
std::filesystem::path pdfToText(const std::filesystem::path& file);

// The text with its sizes and bold/italic runs as a Word document "Name.docx".
std::filesystem::path pdfToWord(const std::filesystem::path& file);
