#pragma once
#include <QByteArray>
#include <QTextDocument>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// Reads a web page with Qt's HTML reader: the visible text and the styles Qt supports; scripts
// are not run. Resources (pictures, style sheets) come only from data: URLs and from regular local
// files of modest size; nothing is ever fetched from the network, and a picture that cannot be
// loaded shows its alternative text, as browsers show it. Tables nested very deeply are
// set as text. Throws FormatError for pages whose elements nest too deeply to read in good time.
std::unique_ptr<QTextDocument> readHtml(const QByteArray& bytes, const std::filesystem::path& file);

// A web page held inside another document (a Word file's chunk, a web archive's page).
struct EmbeddedPage {
    // The charset its carrier declares, "" when none: it comes before the page's own declaration.
    std::string charset;
    // The page's address in its archive ("" when it has none): its references resolve against it.
    std::string address;
    // The pictures and style sheets it carries, by address (a part's location, or "cid:" and its id).
    std::map<std::string, std::string> resources;
};

// Reads such a page as `readHtml` reads a file, except that resources come only from data: URLs
// and from the page's own `resources`: a page inside a document never reaches the reader's files.
std::unique_ptr<QTextDocument> readEmbeddedHtml(const QByteArray& bytes, const EmbeddedPage& page);
