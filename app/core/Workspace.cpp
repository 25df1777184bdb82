#include "Workspace.h"

#include <stdexcept>

namespace {
std::shared_ptr<Workspace>& installed() {
    static std::shared_ptr<Workspace> workspace;
    return workspace;
}
} // namespace

Workspace& Workspace::shared() {
    auto& w = installed();
    if (!w) throw std::logic_error("no workspace installed");
    return *w;
}

void Workspace::install(std::shared_ptr<Workspace> workspace) {
    installed() = std::move(workspace);
}
