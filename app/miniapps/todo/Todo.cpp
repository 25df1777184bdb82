/*
 * Converts the to-do list to and from its JSON text. Encoding writes one object per item, in
 * order. Decoding is all or nothing: any malformed member yields no list at all.
 */
#include "Todo.h"

#include <nlohmann/json.hpp>

using json = nlohmann::json;

std::string encodeTodos(const std::vector<Todo>& items) {
    json array = json::array();
    for (const auto& item : items)
        array.push_back({{"id", item.id.string()}, {"text", item.text}, {"done", item.done}});
    // Text that is not UTF-8 (set from outside the field) is written with replacement characters
    // rather than not at all.
    return array.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::optional<std::vector<Todo>> decodeTodos(std::string_view text) {
    // With exceptions off, bad JSON parses to a discarded value, which is not an array, so it
    // returns none.
    const json array = json::parse(text, nullptr, /*allow_exceptions*/ false);
    if (!array.is_array()) return std::nullopt;
    std::vector<Todo> items;
    items.reserve(array.size());
    for (const auto& member : array) {
        // One bad member rejects the whole list, as does each failed check below.
        if (!member.is_object()) return std::nullopt;
        auto id = member.find("id");
        auto words = member.find("text");
        auto done = member.find("done");
        if (id == member.end() || words == member.end() || done == member.end()) return std::nullopt;
        if (!id->is_string() || !words->is_string() || !done->is_boolean()) return std::nullopt;
        auto uuid = Uuid::parse(id->get<std::string>());
        if (!uuid) return std::nullopt;
        items.push_back(Todo{*uuid, words->get<std::string>(), done->get<bool>()});
    }
    return items;
}
