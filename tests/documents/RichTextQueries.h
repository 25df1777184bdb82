#pragma once
#include "actions/documents/RichText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Reading back what a document reader produced.
namespace rich_text_queries {
// The text of a paragraph, runs joined.
inline std::string textOf(const TextParagraph& p) {
    std::string s;
    for (auto& r : p.runs)
        s += r.text;
    return s;
}
// The text of every paragraph, in order.
inline std::vector<std::string> texts(const RichText& doc) {
    std::vector<std::string> v;
    for (auto& p : doc.paragraphs)
        v.push_back(textOf(p));
    return v;
}
// The run of a paragraph whose text is exactly `text` (a test failure when there is none).
inline const TextRun& runWith(const TextParagraph& p, const std::string& text) {
    for (auto& r : p.runs)
        if (r.text == text) return r;
    static TextRun none;
    ADD_FAILURE() << "no run '" << text << "' in '" << textOf(p) << "'";
    return none;
}
} // namespace rich_text_queries
