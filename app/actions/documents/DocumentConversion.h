#pragma once
#include "RichText.h"

#include <QTextDocument>
#include <filesystem>
#include <memory>
#include <string>

// What `documentTo` writes.
enum class DocumentType { officeOpenXML, plainText };

// Reads any document file kind (.txt, .md, .html, .htm, .docx, .odt, .rtf, .rtfd, .doc) into a text
// document. Fails with a message that names the file and says why.
std::unique_ptr<QTextDocument> readDocument(const std::filesystem::path& file);

// The same document as rich text, for the writers.
RichText readRichText(const std::filesystem::path& file);

// Lays the document out on the user's default paper with 64-point margins, black on white, and
// writes it as a PDF named by the result rule. Returns the PDF's path. Throws ActionError
// "Couldn't make the PDF" when the PDF cannot be made.
std::filesystem::path documentToPDF(const std::filesystem::path& file);

// Writes the document as a Word document or as UTF-8 plain text, named by the result rule with
// `ext`. Returns the result's path; nothing is left behind when it fails.
std::filesystem::path documentTo(const std::filesystem::path& file, DocumentType type,
                                 const std::string& ext);
