#pragma once
#include <QImage>
#include <optional>
#include <string_view>

// Makes the artwork picture from the bytes a player supplies, in any format Qt reads (JPEG, PNG,
// …). None when the bytes are not an image. Safe on any thread; large pictures take a while, so the
// music watcher calls it off the main thread.
std::optional<QImage> decodeArtwork(std::string_view bytes);
