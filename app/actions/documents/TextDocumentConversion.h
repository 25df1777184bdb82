#pragma once
#include "RichText.h"

#include <QTextDocument>
#include <memory>

// Gives a fresh document what every document here shares: the system font at 12 points as its
// default, and no undo history (nobody edits it).
void prepareTextDocument(QTextDocument& doc);

// Shows the document's characters as written: no ligatures, contextual alternates or kerning. For
// plain text and Markdown, where every character is meant as typed; it also spares the shaping
// work that makes very long texts slow to lay out.
void showCharactersAsWritten(QTextDocument& doc);

// Sets the rich text in a new QTextDocument, pictures included.
std::unique_ptr<QTextDocument> toTextDocument(const RichText& text);

// The rich text of a QTextDocument: blocks become paragraphs, lists get their markers written
// out, tables become tab-separated rows, pictures are kept as PNG.
RichText fromTextDocument(const QTextDocument& doc);
