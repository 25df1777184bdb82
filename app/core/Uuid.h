#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A random (version 4) UUID; its text is the canonical upper-case form.
struct Uuid {
    std::array<std::uint8_t, 16> bytes{};
    static Uuid random();
    // Accepts the canonical 8-4-4-4-12 form in either letter case.
    static std::optional<Uuid> parse(const std::string& text);
    std::string string() const;
    auto operator<=>(const Uuid&) const = default;
};
