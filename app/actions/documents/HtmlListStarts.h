#pragma once
#include <QString>
#include <QTextDocument>

// Qt's HTML reader numbers every ordered list from 1: it drops the start number of `<ol start>`.
// Before Qt reads a page, each such list is marked with its start (inside its number prefix, which
// Qt keeps); after, the items of a marked list get their labels written out as text ("4.", "iv.",
// "c.") where Qt would have drawn them, with the list's indent, so the PDF, Word and text results
// all count from the page's start.
QString markListStarts(const QString& html);
void applyListStarts(QTextDocument& doc);
