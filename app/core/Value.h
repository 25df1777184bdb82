#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// A point in time as seconds since 2001-01-01 00:00:00 UTC (the reference date of stored dates).
struct Date {
    double sinceReference = 0;
    static constexpr double unixOffset = 978307200.0; // 2001-01-01 in Unix seconds
    static Date now();
    static Date fromUnix(double seconds) { return {seconds - unixOffset}; }
    double unix() const { return sinceReference + unixOffset; }
    auto operator<=>(const Date&) const = default;
};

struct Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;

// A typed property-list value as kept in the user defaults.
struct Value {
    using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Array, Dict>;
    Storage v;

    Value(bool b) : v(b) {}
    Value(int i) : v(std::int64_t(i)) {}
    Value(std::int64_t i) : v(i) {}
    Value(double d) : v(d) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(Date d) : v(d) {}
    Value(Array a) : v(std::move(a)) {}
    Value(Dict d) : v(std::move(d)) {}

    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T* as() const { return std::get_if<T>(&v); }
    bool operator==(const Value& o) const { return v == o.v; }
};

// The platform's lenient readings of a stored value.
namespace reading {
bool boolean(const std::optional<Value>& v);         // true, non-zero numbers, "YES"/"true"/"1" strings
std::int64_t integer(const std::optional<Value>& v); // numbers (reals truncated), numeric strings, bools
double real(const std::optional<Value>& v);          // numbers, numeric strings, bools
std::optional<std::string> string(const std::optional<Value>& v); // strings, numbers as text
} // namespace reading
