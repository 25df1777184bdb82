#include "ValueJson.h"

nlohmann::json toJson(const Value& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Date>) {
                return nlohmann::json{{"$date", v.sinceReference}};
            } else if constexpr (std::is_same_v<T, Array>) {
                auto a = nlohmann::json::array();
                for (auto& e : v)
                    a.push_back(toJson(e));
                return a;
            } else if constexpr (std::is_same_v<T, Dict>) {
                auto o = nlohmann::json::object();
                for (auto& [k, e] : v)
                    o[k] = toJson(e);
                return o;
            } else {
                return nlohmann::json(v);
            }
        },
        value.v);
}

std::optional<Value> fromJson(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::boolean:
        return Value(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
        return Value(j.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return Value(std::int64_t(j.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float:
        return Value(j.get<double>());
    case nlohmann::json::value_t::string:
        return Value(j.get<std::string>());
    case nlohmann::json::value_t::array: {
        Array a;
        for (auto& e : j)
            if (auto v = fromJson(e)) a.push_back(*v);
        return Value(std::move(a));
    }
    case nlohmann::json::value_t::object: {
        if (j.size() == 1 && j.contains("$date") && j["$date"].is_number())
            return Value(Date{j["$date"].get<double>()});
        Dict d;
        for (auto& [k, e] : j.items())
            if (auto v = fromJson(e)) d.insert_or_assign(k, *v);
        return Value(std::move(d));
    }
    default:
        return std::nullopt;
    }
}
