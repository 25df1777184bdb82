#include "LinuxSystemReadings.h"

#include "core/Xdg.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <sys/statvfs.h>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The first line of a small kernel file, without surrounding white space; none when unreadable.
std::optional<std::string> firstLine(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    const auto begin = line.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return std::string();
    const auto end = line.find_last_not_of(" \t\r");
    return line.substr(begin, end - begin + 1);
}

// A whole field that is a finite number of at least 0.
std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

std::optional<double> numberIn(const fs::path& file) {
    auto line = firstLine(file);
    return line ? number(*line) : std::nullopt;
}

// now / full when both are numbers and full is above 0.
std::optional<double> ratio(const fs::path& supply, const char* now, const char* full) {
    auto n = numberIn(supply / now);
    auto f = numberIn(supply / full);
    if (!n || !f || !(*f > 0)) return std::nullopt;
    return *n / *f;
}

// The supplies that power this computer, in name order. A wireless mouse, keyboard or headset
// reports its own battery with the scope "Device"; only "System" (or no scope, as older drivers
// and most laptop batteries and adapters give) is the computer's.
std::vector<fs::path> supplies(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto scope = firstLine(it->path() / "scope");
        if (!scope || *scope == "System") out.push_back(it->path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t')
            ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}
} // namespace

LinuxSystemReadings::LinuxSystemReadings(fs::path root, fs::path home)
    : root_(std::move(root)), home_(std::move(home)) {}

LinuxSystemReadings::LinuxSystemReadings() : LinuxSystemReadings("/", xdg::home()) {}

std::optional<SystemReadings::Battery> LinuxSystemReadings::battery() {
    const auto all = supplies(root_ / "sys/class/power_supply");
    bool mains = false;
    for (const auto& s : all)
        if (firstLine(s / "type") == "Mains" && numberIn(s / "online") == 1.0) mains = true;
    for (const auto& s : all) {
        if (firstLine(s / "type") != "Battery") continue;
        // The first battery decides; one that cannot say its charge means no reading.
        auto charge = ratio(s, "energy_now", "energy_full");
        if (!charge) charge = ratio(s, "charge_now", "charge_full");
        if (!charge)
            if (auto capacity = numberIn(s / "capacity")) charge = *capacity / 100;
        if (!charge) return std::nullopt;
        return Battery{*charge, mains};
    }
    return std::nullopt;
}

std::optional<SystemReadings::ProcessorTicks> LinuxSystemReadings::processorTicks() {
    auto line = firstLine(root_ / "proc/stat");
    if (!line) return std::nullopt;
    const auto f = fields(*line);
    // cpu user nice system idle [iowait irq softirq steal …]
    if (f.size() < 5 || f[0] != "cpu") return std::nullopt;
    double t[8] = {};
    for (std::size_t i = 1; i < f.size() && i <= 8; ++i) {
        auto v = number(f[i]);
        if (!v) return std::nullopt;
        t[i - 1] = *v;
    }
    const double busy = t[0] + t[1] + t[2] + t[5] + t[6] + t[7];
    const double idle = t[3] + t[4];
    return ProcessorTicks{busy, busy + idle};
}

std::optional<double> LinuxSystemReadings::memoryInUse() {
    std::ifstream in(root_ / "proc/meminfo");
    std::optional<double> total, available;
    std::string line;
    while (std::getline(in, line) && !(total && available)) {
        const auto f = fields(line);
        if (f.size() < 2) continue;
        if (f[0] == "MemTotal:") total = number(f[1]);
        if (f[0] == "MemAvailable:") available = number(f[1]);
    }
    if (!total || !available || !(*total > 0)) return std::nullopt;
    return std::clamp((*total - *available) / *total, 0.0, 1.0);
}

std::optional<SystemReadings::Disk> LinuxSystemReadings::homeDisk() {
    struct statvfs s {};
    if (::statvfs(home_.c_str(), &s) != 0) return std::nullopt;
    const double unit = s.f_frsize ? double(s.f_frsize) : double(s.f_bsize);
    return Disk{double(s.f_bavail) * unit, double(s.f_blocks) * unit};
}
