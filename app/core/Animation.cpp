#include "Animation.h"

namespace {
thread_local Transaction current;
}

const Transaction& currentTransaction() {
    return current;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    Transaction saved = current;
    current.animation = animation;
    struct Restore {
        Transaction& slot;
        Transaction saved;
        ~Restore() { slot = saved; }
    } restore{current, saved};
    body();
}
