#pragma once
#include <filesystem>

// Where the application's helpers and resources live, found from the running executable:
// <prefix>/bin/quillaby beside <prefix>/lib/quillaby/{Helpers,Resources}.
namespace bundle {
std::filesystem::path root();      // <prefix>/lib/quillaby
std::filesystem::path helpers();   // root()/Helpers
std::filesystem::path resources(); // root()/Resources
// Tests point the bundle at a folder of their own.
void setRoot(const std::filesystem::path& root);
} // namespace bundle
