#pragma once
#include "actions/ActionError.h"
#include "core/Files.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <poppler-document.h>
#include <qpdf/QPDF.hh>
#include <string>

// Opens a PDF for reading with poppler (fieldsUnshared's copy when there is one, asked for only
// when mayHaveForm, PdfFormHint.h, says the file may have a form; pagesRewritten's when poppler
// can't open the file or create its first page). Throws
// ActionError "Couldn't open <name>" when it is not a readable PDF and "<name> is
// password-protected" when it needs a password to open; an empty user password opens normally.
std::unique_ptr<poppler::document> openPDF(const std::filesystem::path& file);

// The two refusals of a PDF that can't be opened.
inline ActionError pdfLocked(const std::filesystem::path& file) {
    return ActionError(files::name(file) + " is password-protected");
}
inline ActionError pdfUnreadable(const std::filesystem::path& file) {
    return ActionError("Couldn't open " + files::name(file));
}

// Refuses a PDF that one of its pages unpacks too far to be read (PageContentLimit.h), with
// ActionError "Page N of NAME is too large to read"; what reads the pages' contents asks first.
void refuseOversizedPages(const std::filesystem::path& file);

// Whether qpdf finds that the file needs a password: it tells a missing password apart from damage
// reliably, where poppler gives no document for either when it cannot decrypt at all.
bool qpdfWantsPassword(const std::filesystem::path& file);

// The file as qpdf rewrites it in memory, every page an object of its own: poppler creates no page
// for pages stored directly in the page tree, which the format does not allow but writers produce,
// and opens no file whose cross-reference table it can't find, where qpdf may repair it.
// Its form fields are unshared. Nothing when qpdf cannot read the file either.
std::optional<std::string> pagesRewritten(const std::filesystem::path& file);

// Drops every reference to a form field (or a list of kids) that the walk down the form's field
// tree from the catalogue has reached before, so each field keeps the place where it is first
// reached; true when it dropped any.
bool unshareFields(QPDF& pdf);

// A copy qpdf rewrites in memory with unshareFields when the file's form lists a field as a kid
// more than once (in one list or under several fields); nothing when no field repeats or qpdf
// cannot read the file. Poppler builds a form field once per path through that tree before it
// reads or draws any page, so a few kilobytes of fields each listing its one kid twice, forty
// deep, keep it busy for ever.
std::optional<std::string> fieldsUnshared(const std::filesystem::path& file);

// fieldsUnshared's copy, asked of qpdf only when the file may have a form (PdfFormHint.h): what
// every poppler reader opens in place of the file when there is one.
std::optional<std::string> copyWithFieldsOnce(const std::filesystem::path& file);

// Opens a PDF for rewriting with qpdf (damaged cross-reference tables are repaired), with the same
// two messages as openPDF. Warnings about repairs are not printed. With `keepFileOpen` false the
// file is opened only while qpdf reads from it, for jobs that hold many documents at once.
std::unique_ptr<QPDF> openQPDF(const std::filesystem::path& file, bool keepFileOpen = true);
