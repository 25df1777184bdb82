/*
 * Builds the archives the document-reader tests read: ZIP files from named entries, a deflated
 * entry of zeros of any size, and an archive with a patched size field. It also builds minimal
 * Word and OpenDocument packages and takes a word layout from a PDF. The Word writers share
 * docxEntries, which puts [Content_Types].xml first, the package relationships second and the body
 * third; each writer then appends its own parts and document relationships. Everything goes
 * through ZipWriter except the zeros archive, which streams from a libzip source callback.
 */
#include "DocumentFixtures.h"

#include "actions/documents/ZipWriter.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <zip.h>

namespace document_fixtures {

// Entries are added in the order given, so the caller decides which part comes first; finish
// completes the file.
void writeZip(const fs::path& file, const Entries& entries) {
    ZipWriter zip(file);
    for (auto& [name, bytes] : entries)
        zip.add(name, bytes);
    zip.finish();
}

namespace {
// State for the zeros source: the number of bytes to produce, and how many have been produced so
// far.
struct Zeros {
    unsigned long long size, done = 0;
};

// A libzip source callback that produces size zero bytes without holding them in memory; commands
// not handled below return -1.
zip_int64_t zeros(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* z = static_cast<Zeros*>(state);
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // Opening again restarts the count, so the source can be read more than once.
        z->done = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // Reads at most what remains, and 0 once done reaches size ends the data. For size 100000
        // and reads of 65536, the second read returns 34464 and the third returns 0.
        const auto n = std::min<zip_uint64_t>(length, z->size - z->done);
        std::memset(data, 0, n);
        z->done += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->size = z->size;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_FREE:
        // The source owns the Zeros allocated in writeZerosZip, and it is deleted here when libzip
        // frees the source.
        delete z;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return -1;
    }
}
} // namespace

void writeZerosZip(const fs::path& file, const std::string& entry, unsigned long long size) {
    int error = 0;
    // ZIP_EXCL makes opening fail if the file exists, so each call needs a fresh path.
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
    ASSERT_NE(za, nullptr);
    zip_source_t* source = zip_source_function(za, zeros, new Zeros{size});
    const zip_int64_t index = zip_file_add(za, entry.c_str(), source, 0);
    ASSERT_GE(index, 0);
    // Deflate at level 1 shrinks long runs of zeros to a small fraction of their size, so a huge
    // entry makes a small archive.
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    ASSERT_EQ(zip_close(za), 0);
}

// Patches the uncompressed-size field in the first local header and the last central-directory
// entry, so in a one-entry archive the entry claims a size its data lacks. A size of 0x01020304 is
// written as the bytes 04 03 02 01. If either signature is missing, a failure is recorded and the
// archive comes back unchanged.
std::string withClaimedSize(std::string archive, std::uint32_t size) {
    // Little-endian, at offset 22 of the local header and 24 of the central directory's entry.
    const std::string field{char(size), char(size >> 8), char(size >> 16), char(size >> 24)};
    const auto local = archive.find(std::string("PK\x03\x04", 4));
    const auto central = archive.rfind(std::string("PK\x01\x02", 4));
    EXPECT_NE(local, std::string::npos);
    EXPECT_NE(central, std::string::npos);
    if (local == std::string::npos || central == std::string::npos) return archive;
    archive.replace(local + 22, 4, field);
    archive.replace(central + 24, 4, field);
    return archive;
}

std::string bytesOf(const fs::path& file) {
    return testing_support::readText(file);
}

namespace {
Entries docxEntries(const std::string& body, const std::string& styles, const std::string& numbering) {
    const std::string ns =
        R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
        R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
        R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
        R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
        R"( xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture")"
        R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
        R"( xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office")";
    // [Content_Types].xml must stay first, because writeDocxWithChunks replaces entries[0] with
    // its own list.
    Entries entries = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
         R"(</Relationships>)"},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document" + ns + "><w:body>" + body + "</w:body></w:document>"},
    };
    // Styles and numbering parts are added only when given, so readers are tested with and without
    // them.
    if (!styles.empty())
        entries.push_back({"word/styles.xml", "<w:styles" + ns + ">" + styles + "</w:styles>"});
    if (!numbering.empty())
        entries.push_back({"word/numbering.xml", "<w:numbering" + ns + ">" + numbering + "</w:numbering>"});
    return entries;
}
} // namespace

void writeDocx(const fs::path& file, const std::string& body, const std::string& styles,
               const std::string& numbering) {
    writeZip(file, docxEntries(body, styles, numbering));
}

void writeDocxWithPictures(const fs::path& file, const std::string& body, const Entries& media) {
    Entries entries = docxEntries(body, "", "");
    std::string rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (std::size_t i = 0; i < media.size(); ++i) {
        // Ids run rId1, rId2 and so on in media order, so a body refers to the first picture as
        // rId1. This file is separate from _rels/.rels, which also uses rId1.
        rels += "<Relationship Id=\"rId" + std::to_string(i + 1) +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                "Target=\"media/" +
                media[i].first + "\"/>";
        entries.push_back({"word/media/" + media[i].first, media[i].second});
    }
    entries.push_back({"word/_rels/document.xml.rels", rels + "</Relationships>"});
    writeZip(file, entries);
}

void writeDocxWithChunks(const fs::path& file, const std::string& body,
                         const std::vector<ChunkPart>& chunks) {
    Entries entries = docxEntries(body, "", "");
    std::string types =
        R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)";
    std::string rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    for (auto& chunk : chunks) {
        // A chunk with no content type gets no Override, leaving the reader only its extension and
        // the xml default to go by.
        if (!chunk.contentType.empty())
            types +=
                "<Override PartName=\"/word/" + chunk.name + "\" ContentType=\"" + chunk.contentType + "\"/>";
        rels += "<Relationship Id=\"" + chunk.id +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/aFChunk\" "
                "Target=\"" +
                chunk.name + "\"/>";
        entries.push_back({"word/" + chunk.name, chunk.bytes});
    }
    // Replaces the default content types with the list that holds the overrides.
    entries[0].second = types + "</Types>";
    entries.push_back({"word/_rels/document.xml.rels", rels + "</Relationships>"});
    writeZip(file, entries);
}

void writeOdt(const fs::path& file, const std::string& text, const std::string& automaticStyles,
              const std::string& styles, const Entries& more) {
    const std::string ns = R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
                           R"( xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0")"
                           R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")"
                           R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
                           R"( xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0")"
                           R"( xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0")"
                           R"( xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0")"
                           R"( xmlns:xlink="http://www.w3.org/1999/xlink")";
    Entries entries = {
        {"mimetype", "application/vnd.oasis.opendocument.text"},
        {"content.xml", "<?xml version=\"1.0\"?><office:document-content" + ns +
                            "><office:automatic-styles>" + automaticStyles +
                            "</office:automatic-styles><office:body><office:text>" + text +
                            "</office:text></office:body></office:document-content>"},
    };
    if (!styles.empty())
        entries.push_back({"styles.xml", "<?xml version=\"1.0\"?><office:document-styles" + ns + ">" +
                                             styles + "</office:document-styles>"});
    entries.insert(entries.end(), more.begin(), more.end());
    writeZip(file, entries);
}

PdfLayout pdfLayout(const fs::path& pdf) {
    // pdftotext -bbox writes each page's size and each word's box to standard output; a non-zero
    // status fails the test and shows its error text.
    auto r = testing_support::runProcess({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    PdfLayout layout;
    static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::istringstream in(r.out);
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_search(line, m, page)) {
            layout.pages.push_back({std::stod(m[1]), std::stod(m[2])});
        } else if (std::regex_search(line, m, word)) {
            // A word takes the index of the last page line seen, so words on the first page get 0,
            // and a word before any page line would get -1.
            layout.words.push_back({int(layout.pages.size()) - 1, std::stod(m[1]), std::stod(m[2]),
                                    std::stod(m[3]), std::stod(m[4]), m[5]});
        }
    }
    return layout;
}
} // namespace document_fixtures
