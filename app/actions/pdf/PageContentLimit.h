#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>

// Poppler reads a page's content streams whole, however far they unpack: a PDF of a hundred
// kilobytes whose page streams unpack to gigabytes (a decompression bomb) keeps it reading, and
// its text or pictures being made, for ever. Readers ask first how large each page unpacks.
inline constexpr std::uint64_t pageContentLimit = std::uint64_t(256) << 20;

// The first page (numbered from 1) whose content streams, with those of the forms it draws (each
// form once), unpack to more than `limit` bytes; none when every page stays within it, or when
// qpdf can't read the file (poppler then judges it as before). Unpacking stops at the limit;
// JBIG2 data, which only poppler decodes, counts by the bitmap size its segments declare.
std::optional<int> pageOverContentLimit(const std::filesystem::path& file,
                                        std::uint64_t limit = pageContentLimit);
