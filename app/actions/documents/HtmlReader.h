#pragma once
#include <QByteArray>
#include <QTextDocument>
#include <filesystem>
#include <memory>

// Reads a web page with Qt's HTML reader: the visible text and the styles Qt supports; scripts
// are not run. Resources (pictures, style sheets) come only from data: URLs and from regular local
// files of modest size; nothing is ever fetched from the network, and a picture that cannot be
// loaded shows its alternative text, as browsers show it. Tables nested very deeply are
// set as text. Throws FormatError for pages whose elements nest too deeply to read in good time.
std::unique_ptr<QTextDocument> readHtml(const QByteArray& bytes, const std::filesystem::path& file);
