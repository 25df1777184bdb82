#pragma once
#include <cstddef>

// The program is a small entry that loads one module for the work it is asked to do: the converters
// of one kind of file for `--run`, or the whole application. A module exports only its entry below;
// everything else in it stays private to it.
#define QUILLABY_MODULE_ENTRY extern "C" __attribute__((visibility("default")))

// A converter module's `--run ID FILE…` (argv as the program got it). Ends the process itself.
using RunEntry = int (*)(int argc, char** argv);
inline constexpr const char* runEntryName = "quillabyRun";

// The application module: the notch application, or `--snapshot`. Returns the exit status.
using MainEntry = int (*)(int argc, char** argv);
inline constexpr const char* mainEntryName = "quillabyMain";

// A module keeps its own copy of the work report (core/WorkReport.h), so a module that lends its
// work to another hands its report lines (temporaries, signs of life) to the borrower through this:
// the borrower passes `forwardReport` (ReportForwarding.h), and the lender installs it as its sink.
using ReportLineEntry = void (*)(const char* line);

// A file conversion lent by one module to another (LentFileConversion.h): 0 with the result's path in
// `result`, or 1 with the failure's message in `message`.
using FileConversionEntry = int (*)(const char* input, char* result, std::size_t resultSize, char* message,
                                    std::size_t messageSize, ReportLineEntry report);

// The PDF shrink module's (see PdfShrinkThroughModule.cpp).
inline constexpr const char* shrinkPdfEntryName = "quillabyShrinkPdf";

// The repair module's qpdf (see PdfRepairThroughModule.cpp), lent to the PDF text module: whether a
// file needs a password (1) or not (0), and qpdf's copies of a file (every page an object of its
// own; each form field once), handed to `take` (0), or 1 when there is no copy.
using PdfWantsPasswordEntry = int (*)(const char* file);
inline constexpr const char* pdfWantsPasswordEntryName = "quillabyPdfWantsPassword";
using PdfBytesEntry = void (*)(const char* data, std::size_t size, void* context);
using PdfCopyEntry = int (*)(const char* file, PdfBytesEntry take, void* context);
inline constexpr const char* pdfPagesRewrittenEntryName = "quillabyPdfPagesRewritten";
inline constexpr const char* pdfFieldsUnsharedEntryName = "quillabyPdfFieldsUnshared";
// The first page (from 1) that unpacks to more than `limit` bytes, or 0 (PageContentLimit.h).
using PdfPageOverLimitEntry = int (*)(const char* file, unsigned long long limit);
inline constexpr const char* pdfPageOverLimitEntryName = "quillabyPdfPageOverContentLimit";

// The PDF Word module's conversion, lent to the PDF module (see PdfWordThroughModule.cpp).
inline constexpr const char* pdfToWordEntryName = "quillabyPdfToWord";
