#include "NotchMode.h"

std::string describe(const NotchMode& mode) {
    using C = NotchMode::Case;
    switch (mode.kind()) {
    case C::app:
        return "app(" + std::string(rawValue(*mode.appID())) + ")";
    case C::working:
        return "working(" + *mode.title() + ")";
    case C::done: {
        std::string s = "done(";
        for (auto& path : *mode.results())
            s += (s.size() > 5 ? ", " : "") + path.string();
        return s + ")";
    }
    case C::failed:
        return "failed(" + *mode.message() + ")";
    case C::drop:
        return "drop";
    case C::actions:
        return "actions";
    case C::settings:
        return "settings";
    case C::arrange:
        return "arrange";
    case C::more:
        return "more";
    }
    return "?";
}
