#pragma once
#include <pugixml.hpp>
#include <string>
#include <string_view>

// Helpers for the XML parts of office packages. Elements and attributes are matched by their local
// names, so documents whose writers chose other namespace prefixes read the same.
namespace xml_parts {

// Parses one part, keeping whitespace-only text (it is content in these formats). Document type
// declarations are skipped and their entities never expanded. Throws FormatError when malformed.
void parse(pugi::xml_document& doc, const std::string& bytes);

std::string_view localName(const char* qualified);
pugi::xml_node child(pugi::xml_node node, std::string_view local);
pugi::xml_attribute attribute(pugi::xml_node node, std::string_view local);
// The attribute's value, or `fallback` when it is absent.
std::string value(pugi::xml_node node, std::string_view local, const std::string& fallback = "");

// The folder of a part's path ("word/document.xml" → "word/"), and a relationship target resolved
// against it ("media/a.png" → "word/media/a.png"; "/x/y" → "x/y"; ".." steps up).
std::string folderOf(const std::string& part);
std::string resolve(const std::string& folder, const std::string& target);

// Counts how deep a reader has descended into nested elements while it lives. Past a depth no
// word processor writes, the document is refused (FormatError), so hostile nesting cannot
// exhaust the stack.
class Descent {
public:
    explicit Descent(int& depth);
    ~Descent() { --depth_; }
    Descent(const Descent&) = delete;
    Descent& operator=(const Descent&) = delete;

private:
    int& depth_;
};
} // namespace xml_parts
