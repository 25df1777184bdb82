#include "Settings.h"

#include "Defaults.h"

namespace settings {

bool flag(const SettingKey& key) {
    auto stored = Defaults::standard().object(key.name);
    return stored ? reading::boolean(stored) : key.fallback != 0;
}

std::int64_t number(const SettingKey& key) {
    auto stored = Defaults::standard().object(key.name);
    const std::int64_t* value = stored ? stored->as<std::int64_t>() : nullptr;
    return value ? *value : key.fallback;
}

void set(const SettingKey& key, bool value) {
    Defaults::standard().set(key.name, value);
}

void set(const SettingKey& key, std::int64_t value) {
    Defaults::standard().set(key.name, value);
}

} // namespace settings
