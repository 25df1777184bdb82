#include "ActionPerformer.h"

#include <mutex>

namespace {
std::mutex mutex;
ActionPerformer installed;
} // namespace

void installActionPerformer(ActionPerformer performer) {
    std::lock_guard lock(mutex);
    installed = std::move(performer);
}

ActionPerformer actionPerformer() {
    std::lock_guard lock(mutex);
    if (installed) return installed;
    return [](const FileAction& action, FileKind, const Paths& files, const Progress& progress) {
        return action.run(files, progress);
    };
}
