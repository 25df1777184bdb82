#include "PlainTextWriter.h"

std::string plainText(const RichText& doc) {
    std::string out;
    for (auto& paragraph : doc.paragraphs) {
        for (auto& run : paragraph.runs)
            if (!run.image) out += run.text;
        out += '\n';
    }
    return out;
}
