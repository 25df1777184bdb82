#include "Value.h"
#include "core/Ascii.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <sstream>

Date Date::now() {
    using namespace std::chrono;
    double unixSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    return fromUnix(unixSeconds);
}

namespace reading {
bool boolean(const std::optional<Value>& v) {
    if (!v) return false;
    if (auto b = v->as<bool>()) return *b;
    if (auto i = v->as<std::int64_t>()) return *i != 0;
    if (auto d = v->as<double>()) return *d != 0;
    if (auto s = v->as<std::string>()) {
        auto l = ascii::lowered(*s);
        return l == "yes" || l == "true" || std::atoll(l.c_str()) != 0;
    }
    return false;
}

std::int64_t integer(const std::optional<Value>& v) {
    if (!v) return 0;
    if (auto b = v->as<bool>()) return *b ? 1 : 0;
    if (auto i = v->as<std::int64_t>()) return *i;
    if (auto d = v->as<double>()) return static_cast<std::int64_t>(*d);
    if (auto s = v->as<std::string>()) return std::atoll(s->c_str());
    return 0;
}

double real(const std::optional<Value>& v) {
    if (!v) return 0;
    if (auto b = v->as<bool>()) return *b ? 1 : 0;
    if (auto i = v->as<std::int64_t>()) return double(*i);
    if (auto d = v->as<double>()) return *d;
    if (auto s = v->as<std::string>()) return std::atof(s->c_str());
    return 0;
}

std::optional<std::string> string(const std::optional<Value>& v) {
    if (!v) return std::nullopt;
    if (auto s = v->as<std::string>()) return *s;
    if (auto i = v->as<std::int64_t>()) return std::to_string(*i);
    if (auto d = v->as<double>()) {
        std::ostringstream out;
        out << *d;
        return out.str();
    }
    return std::nullopt;
}
} // namespace reading
