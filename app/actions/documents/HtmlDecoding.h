#pragma once
#include <QByteArray>
#include <QString>
#include <string_view>

// The text of a web page's bytes, in the encoding a browser would read them in: the byte-order
// mark's, else the one its <meta> declares (a label browsers don't know counts for nothing), else
// UTF-8 when the bytes are UTF-8, else the encoding the bytes look like (ICU's detection, among the
// encodings browsers know), else windows-1252, browsers' default. A declared encoding that many of
// the bytes are not valid in (a page saved in Arabic windows-1256 that says UTF-8) is likewise
// replaced by one they read cleanly in, when there is one; a few stray bytes don't overrule it.
// `carrierLabel` is the charset the page's carrier declares (a web archive's part header), which
// comes before the page's own declaration, as an HTTP header does for browsers; a label they don't
// know counts for nothing.
QString decodedHtml(const QByteArray& bytes, std::string_view carrierLabel = {});
