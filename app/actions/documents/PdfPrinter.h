#pragma once
#include <QPageSize>
#include <QString>
#include <QTextDocument>
#include <filesystem>

// Prints a text document into a new PDF file: laid out at the paper's width less the margins,
// broken into pages of the paper's height less the margins, black text on white paper whatever
// the desktop's theme. Returns false when the PDF writer fails.
bool printToPdf(QTextDocument& doc, const std::filesystem::path& destination, const QPageSize& paper,
                double marginPoints, const QString& title);
