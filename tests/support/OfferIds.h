#pragma once
#include "actions/Catalogue.h"

#include <string>
#include <vector>

namespace testing_support {
// The ids of the offered actions, in display order.
inline std::vector<std::string> ids(const Offer& offer) {
    std::vector<std::string> v;
    for (auto& a : offer.actions)
        v.push_back(a.id);
    return v;
}
} // namespace testing_support
