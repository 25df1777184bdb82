#include "Prefs.h"

#include "core/Settings.h"

#include <algorithm>

namespace {
// A quality level: the setting's stored integer (else 1), limited to the levels that exist.
int clamped(std::int64_t level) {
    return int(std::clamp<std::int64_t>(level, 0, 2));
}
} // namespace

int Prefs::soundQuality() {
    return int(std::clamp<std::int64_t>(settings::number(settings::soundQuality), -1000000, 1000000));
}
int Prefs::imageQuality() {
    return int(std::clamp<std::int64_t>(settings::number(settings::imageQuality), -1000000, 1000000));
}
bool Prefs::saveToDownloads() {
    return settings::flag(settings::saveToDownloads);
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
