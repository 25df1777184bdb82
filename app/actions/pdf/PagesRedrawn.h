#pragma once
#include <filesystem>
#include <optional>
#include <string>

// What a reader may do with a document, as its encryption says (all of it when it has none).
struct Permissions {
    bool print = true, printHighResolution = true, modify = true, copy = true, addNotes = true,
         fillForms = true, extractForAccessibility = true, assemble = true;
    bool all() const {
        return print && printHighResolution && modify && copy && addNotes && fillForms &&
               extractForAccessibility && assemble;
    }
};

struct RedrawnPdf {
    std::string bytes;
    Permissions permissions; // the input's, for the copy to keep
};

// A new PDF of the file's pages as poppler draws them for printing (cairo's PDF output): text stays
// text in subsets of its fonts, drawings stay drawings and pictures keep their JPEG data. Links,
// bookmarks, form fields and the encryption itself are not carried over; the permissions are
// handed back. For a file that poppler reads and qpdf can't (damage qpdf can't repair, a crypt
// filter it can't decrypt). Nothing when poppler can't open the file, it asks for a password, or a
// page fails to draw.
std::optional<RedrawnPdf> pagesRedrawn(const std::filesystem::path& file);
