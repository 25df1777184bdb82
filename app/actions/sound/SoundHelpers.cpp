#include "SoundHelpers.h"

#include "core/Bundle.h"

#include <unistd.h>

namespace fs = std::filesystem;

std::optional<fs::path> lamePath() {
    const fs::path lame = bundle::helpers() / "lame";
    std::error_code ec;
    if (!fs::is_regular_file(lame, ec) || ::access(lame.c_str(), X_OK) != 0) return std::nullopt;
    return lame;
}

fs::path afconvertPath() {
    return bundle::helpers() / "afconvert";
}
