#pragma once
#include "Value.h"

#include <nlohmann/json.hpp>
#include <optional>

// Stored defaults as JSON: dates become {"$date": seconds since 2001-01-01T00:00:00Z}.
nlohmann::json toJson(const Value& value);
// Null (and anything JSON holds that a property list cannot) gives no value.
std::optional<Value> fromJson(const nlohmann::json& json);
