#include "AppKeys.h"

#include <map>

std::vector<std::string> appKeys(const std::vector<AppID>& apps) {
    std::map<AppID, int> seen;
    std::vector<std::string> keys;
    for (AppID id : apps) {
        std::string key(rawValue(id));
        if (int n = seen[id]++) key += "#" + std::to_string(n + 1);
        keys.push_back(std::move(key));
    }
    return keys;
}
