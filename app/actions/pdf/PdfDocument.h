#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <poppler-document.h>
#include <qpdf/QPDF.hh>
#include <string>

// Opens a PDF for reading with poppler. Throws ActionError "Couldn't open <name>" when it is not a
// readable PDF and "<name> is password-protected" when it needs a password to open; an empty user
// password opens normally.
std::unique_ptr<poppler::document> openPDF(const std::filesystem::path& file);

// The file as qpdf rewrites it in memory, every page an object of its own: poppler creates no page
// for pages stored directly in the page tree, which the format does not allow but writers produce.
// Nothing when qpdf cannot read the file either.
std::optional<std::string> pagesRewritten(const std::filesystem::path& file);

// Opens a PDF for rewriting with qpdf (damaged cross-reference tables are repaired), with the same
// two messages as openPDF. Warnings about repairs are not printed. With `keepFileOpen` false the
// file is opened only while qpdf reads from it, for jobs that hold many documents at once.
std::unique_ptr<QPDF> openQPDF(const std::filesystem::path& file, bool keepFileOpen = true);
