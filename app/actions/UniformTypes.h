#pragma once
#include <string>

// Uniform types through the shared-mime-info database, matched by file extension.
namespace uniform_types {
// The MIME type the database gives a file name with this extension, or "" when it knows none.
std::string forExtension(const std::string& extension);
// Whether `mime` is `parent` or descends from it ("image/*" style parents match a whole family).
bool conforms(const std::string& mime, const std::string& parent);
// Whether the database knows this MIME type at all.
bool known(const std::string& mime);
} // namespace uniform_types
