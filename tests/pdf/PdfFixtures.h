#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Small PDFs made at test time: text through ghostscript, images through cairo, locks through qpdf.
namespace pdf_fixtures {
namespace fs = std::filesystem;

// A PDF with one page per entry, each line of an entry ('\n' separated) set in 14 pt Helvetica;
// an empty entry gives a page without text.
void textPdf(const fs::path& file, const std::vector<std::string>& pages, double width = 612,
             double height = 792);

// A PDF made by ghostscript from a PostScript program, on pages of the given size.
void postscriptPdf(const fs::path& file, const std::string& program, double width = 612, double height = 792);

// One picture of noise, `pixels` square, drawn `drawn` points square at (x, y) from the top left.
struct Picture {
    int pixels = 100;
    double drawn = 100;
    bool alpha = false; // a soft mask of varying transparency
    double x = 72, y = 72;
};
// A one-page PDF (Letter unless told) showing the pictures, written by cairo.
void picturePdf(const fs::path& file, const std::vector<Picture>& pictures, double width = 612,
                double height = 792);

// A one-page PDF with one line of UTF-8 text set by cairo in DejaVu Sans (any script it covers).
void unicodeTextPdf(const fs::path& file, const std::string& utf8);

// A copy of `source` encrypted with AES-256; an empty user password opens without asking.
void encryptedPdf(const fs::path& source, const fs::path& file, const std::string& userPassword);

// A PDF written out by hand from its objects ("1 0 obj … endobj" bodies, numbered from 1, the
// first being the catalogue), with a correct cross-reference table.
void handWrittenPdf(const fs::path& file, const std::vector<std::string>& objects);

// The number of pages and the text of a PDF, read with poppler's command-line tools.
int pageCount(const fs::path& file);
std::string textOf(const fs::path& file);
} // namespace pdf_fixtures
