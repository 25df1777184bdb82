#include "WorkReport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace work_report {
namespace {
std::mutex mutex;
std::function<void(const std::string&)> sinkFunction;
std::chrono::steady_clock::time_point lastAlive;

void send(const std::string& line) {
    std::lock_guard lock(mutex);
    if (sinkFunction) sinkFunction(line + "\n");
}

bool installed() {
    std::lock_guard lock(mutex);
    return bool(sinkFunction);
}
} // namespace

void install(std::function<void(const std::string&)> sink) {
    std::lock_guard lock(mutex);
    sinkFunction = std::move(sink);
}

void progress(double fraction) {
    if (!installed()) return;
    char line[32];
    std::snprintf(line, sizeof line, "progress %.3f", fraction);
    send(line);
}

void alive() {
    {
        std::lock_guard lock(mutex);
        // Tight loops call this often; a few lines a second say as much. Only earlier signs of life
        // count here, so the first one of a run is always sent, whatever the run said before it.
        const auto now = std::chrono::steady_clock::now();
        if (!sinkFunction || now - lastAlive < std::chrono::milliseconds(200)) return;
        lastAlive = now;
    }
    send("alive");
}

void temporary(const std::filesystem::path& path) {
    if (installed()) send("temporary " + escape(path.string()));
}

void results(const std::vector<std::filesystem::path>& paths) {
    for (auto& path : paths)
        send("result " + escape(path.string()));
}

void failed(const std::string& message) {
    send("failed " + escape(message));
}

std::optional<Line> parse(const std::string& line) {
    const auto space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : unescape(line.substr(space + 1));
    if (word == "alive") return Line{Line::Kind::alive, 0, ""};
    if (word == "progress") {
        char* end = nullptr;
        const double value = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) return std::nullopt;
        return Line{Line::Kind::progress, value, ""};
    }
    if (word == "temporary") return Line{Line::Kind::temporary, 0, rest};
    if (word == "result") return Line{Line::Kind::result, 0, rest};
    if (word == "failed") return Line{Line::Kind::failed, 0, rest};
    return std::nullopt;
}

std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}
} // namespace work_report
