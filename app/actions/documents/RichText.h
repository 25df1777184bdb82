#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A picture set in the text like a character.
struct InlineImage {
    std::string bytes;     // the encoded file
    std::string extension; // "png" or "jpeg": the encoding of `bytes`
    double width = 0;      // points
    double height = 0;     // points
};

// A simple rich-text document: what our readers produce and our Word writer consumes.
struct TextRun {
    std::string text; // UTF-8; '\t' is a tab, '\n' a line break inside the paragraph
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    std::optional<double> pointSize;
    std::optional<std::uint32_t> rgb; // 0xRRGGBB
    std::string fontFamily;           // empty: the default font
    std::optional<InlineImage> image; // when set, the run is this picture and `text` is empty
};

enum class TextAlignment { leading, center, trailing, justified };

struct TextParagraph {
    std::vector<TextRun> runs;
    TextAlignment alignment = TextAlignment::leading;
    bool pageBreakBefore = false;
};

struct RichText {
    std::vector<TextParagraph> paragraphs;
};

// Writes `doc` as an Office Open XML (.docx) file at `file`. Throws std::runtime_error on failure.
// Never replaces an existing file and leaves nothing behind when it fails.
void writeDocx(const RichText& doc, const std::filesystem::path& file);
