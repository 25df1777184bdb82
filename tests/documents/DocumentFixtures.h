#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Small document packages and PDF read-backs for the document tests, made at test time.
namespace document_fixtures {
namespace fs = std::filesystem;

using Entries = std::vector<std::pair<std::string, std::string>>;

// A zip archive with the given entries, in order.
void writeZip(const fs::path& file, const Entries& entries);
// A zip archive with one entry of `size` zero bytes, deflated (a "zip bomb" when large).
void writeZerosZip(const fs::path& file, const std::string& entry, unsigned long long size);
// The bytes of a one-entry archive with both its headers claiming the entry unpacks to `size` bytes.
std::string withClaimedSize(std::string archive, std::uint32_t size);
// The bytes of a file.
std::string bytesOf(const fs::path& file);

// A Word package around `body` (the children of w:body); styles and numbering parts when given.
void writeDocx(const fs::path& file, const std::string& body, const std::string& styles = "",
               const std::string& numbering = "");
// A Word package around `body` holding pictures as `word/media/<name>`, the first related by rId1,
// the next by rId2, and so on.
void writeDocxWithPictures(const fs::path& file, const std::string& body, const Entries& media);
// A part a Word package's main part shows in another format, as `word/<name>`, related by `id`.
struct ChunkPart {
    std::string id, name, contentType, bytes;
};
// A Word package around `body` holding those parts, with their relationships and content types.
void writeDocxWithChunks(const fs::path& file, const std::string& body, const std::vector<ChunkPart>& chunks);
// An OpenDocument text around `text` (the children of office:text), with automatic styles in
// content.xml and a styles.xml part when given.
void writeOdt(const fs::path& file, const std::string& text, const std::string& automaticStyles = "",
              const std::string& styles = "", const Entries& more = {});

struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};
struct PdfLayout {
    std::vector<std::pair<double, double>> pages; // width, height in points
    std::vector<PdfWord> words;
};
// Every word of a PDF with its box, as poppler's pdftotext sees it.
PdfLayout pdfLayout(const fs::path& pdf);
} // namespace document_fixtures
