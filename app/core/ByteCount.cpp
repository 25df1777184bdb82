#include "ByteCount.h"

#include <cmath>
#include <cstdio>

std::string formatByteCount(double bytes) {
    if (!std::isfinite(bytes) || bytes < 0) bytes = 0;
    bytes = std::floor(bytes);
    if (bytes == 0) return "Zero KB";
    if (bytes < 1000) return bytes == 1 ? "1 byte" : std::to_string(static_cast<long long>(bytes)) + " bytes";

    struct Unit {
        const char* name;
        int decimals;
    };
    static constexpr Unit units[] = {{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}};
    constexpr int last = int(std::size(units)) - 1;
    int u = 0;
    double value = bytes / 1000;
    for (;;) {
        const double scale = std::pow(10, units[u].decimals);
        const double rounded = std::round(value * scale) / scale;
        // 999.96 MB reads as 1 GB, not 1000 MB.
        if (rounded >= 1000 && u < last) {
            value /= 1000;
            ++u;
            continue;
        }
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", units[u].decimals, rounded);
        std::string number = text;
        if (number.find('.') != std::string::npos) {
            number.erase(number.find_last_not_of('0') + 1);
            if (number.back() == '.') number.pop_back();
        }
        return number + " " + units[u].name;
    }
}
