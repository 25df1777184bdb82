#include "Prefs.h"

#include "core/Defaults.h"

#include <algorithm>

namespace {
// An integer setting: a stored integer number, else 1 (absent or of any other type).
int level(const char* key) {
    auto v = Defaults::standard().object(key);
    if (v) {
        if (auto i = v->as<std::int64_t>()) return int(std::clamp<std::int64_t>(*i, -1000000, 1000000));
    }
    return 1;
}
int clamped(int level) {
    return std::clamp(level, 0, 2);
}
} // namespace

int Prefs::soundQuality() {
    return level("soundQuality");
}
int Prefs::imageQuality() {
    return level("imageQuality");
}
bool Prefs::saveToDownloads() {
    return Defaults::standard().boolFor("saveToDownloads");
}
bool Prefs::openOnClick() {
    return Defaults::standard().boolFor("openOnClick");
}
long long Prefs::openStyle() {
    return Defaults::standard().integerFor("openStyle");
}

int Prefs::mp3Kbps() {
    static const int table[] = {128, 192, 320};
    return table[clamped(soundQuality())];
}
int Prefs::aacKbps() {
    static const int table[] = {128, 192, 256};
    return table[clamped(soundQuality())];
}
double Prefs::imageCompression() {
    static const double table[] = {0.6, 0.82, 0.95};
    return table[clamped(imageQuality())];
}
