/*
 * Finds Scrivlet and reads its bundle version: installed() asks the applications registry first
 * and falls back to the usual path, and bundleVersion() takes only whole decimal text.
 */
#include "Scrivlet.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace scrivlet {

bool installed(Applications& applications) {
    if (applications.pathForApplication(id)) return true;
    std::error_code ignored;
    return std::filesystem::exists(location, ignored);
}

std::optional<long long> bundleVersion(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::string_view digits = *text;
    // A plus sign reads as the number's sign, as a minus does.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // from_chars reads a minus but no plus, so the plus is stripped here; "+-5" would then
        // parse as -5, hence the refusal.
        if (digits.starts_with('-')) return std::nullopt;
    }
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

} // namespace scrivlet
