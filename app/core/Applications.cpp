#include "Applications.h"

#include <stdexcept>

namespace {
std::shared_ptr<Applications>& installed() {
    static std::shared_ptr<Applications> applications;
    return applications;
}
} // namespace

Applications& Applications::shared() {
    auto& a = installed();
    if (!a) throw std::logic_error("no applications service installed");
    return *a;
}

void Applications::install(std::shared_ptr<Applications> applications) {
    installed() = std::move(applications);
}
