#pragma once
#include <QString>

// Qt's HTML reader reads the inside of a <script> element as markup, so the "<" of a comparison
// ("i< to.length", "a<b") opens a tag that swallows the rest of the page. A script shows nothing:
// the page without its scripts (from "<script" to the end of its "</script>" tag, or to the end of
// the page when it is never closed, as browsers read it).
QString withoutScripts(const QString& html);

// Whether a page has text a browser would show: anything but white space outside its tags,
// comments, scripts, styles and title.
bool hasVisibleText(const QString& html);
