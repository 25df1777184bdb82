#include "NotchModel.h"
#include "ActionPerformer.h"

#include "actions/Catalogue.h"
#include "core/Defaults.h"
#include "core/Detached.h"
#include "core/MainQueue.h"
#include "core/Settings.h"
#include "miniapps/AppsStore.h"

#include <algorithm>
#include <exception>

namespace {
const char* const lastTabKey = state_keys::lastTab;

// The opening styles, as the settings page numbers them.
enum OpenStyle : long long { smooth = 0, bouncy = 1, snappy = 2, stretch = 3, glide = 4 };

// Page changes between the working and result pages.
const Animation pageChange = Animation::easeInOut(0.2);

// Changes made here snap even when the caller is inside an animation.
void withoutAnimation(const std::function<void()>& body) {
    withAnimation(std::nullopt, body);
}
} // namespace

std::shared_ptr<NotchModel> NotchModel::create() {
    return std::shared_ptr<NotchModel>(new NotchModel());
}

NotchModel::NotchModel() : recents(recents::load()) {}

double NotchModel::stripHeight() const {
    return island() ? 40 : notch.height;
}

double NotchModel::stripGap() const {
    return island() ? 0 : notch.width;
}

double NotchModel::collapsedWidth(double notchWidth, bool playing, bool timing) {
    if (playing && timing) return notchWidth + 212;
    if (playing || timing) return notchWidth + 140;
    return notchWidth + 12;
}

NotchModel::Size NotchModel::islandSize(Size notch, bool playing, bool timing) {
    double width = notch.width + 12;
    if (playing && timing)
        width = notch.width + 234;
    else if (playing || timing)
        width = notch.width + 162;
    return {width, std::clamp(notch.height - 6, 20.0, 28.0)};
}

bool NotchModel::isBusy() const {
    using C = Mode::Case;
    switch (mode().kind()) {
    case C::working:
    case C::done:
    case C::failed:
    case C::actions:
        return true;
    default:
        return false;
    }
}

bool NotchModel::showsTabs() const {
    using C = Mode::Case;
    switch (mode().kind()) {
    case C::app:
    case C::settings:
    case C::arrange:
    case C::more:
        return true;
    default:
        return false;
    }
}

NotchModel::Mode NotchModel::startMode() const {
    auto name = Defaults::standard().stringFor(lastTabKey);
    if (!name) return Mode::home();
    auto id = appID(*name);
    if (!id || !isAppOn || !isAppOn(*id)) return Mode::home();
    return Mode::app(*id);
}

void NotchModel::followRegistry(const std::shared_ptr<AppsStore>& apps) {
    isAppOn = [weak = std::weak_ptr<AppsStore>(apps)](AppID id) {
        auto store = weak.lock();
        return !store || store->isOn(id);
    };
}

void NotchModel::go(const Mode& m) {
    if (m == Mode::app(AppID::recents)) pruneRecents();
    withAnimation(Animation::easeInOut(0.18), [&] { mode.set(m); });
    // Home is remembered too, so going home makes later openings start at home.
    if (auto id = m.appID()) Defaults::standard().set(lastTabKey, std::string(rawValue(*id)));
}

void NotchModel::expand(const Mode& m) {
    const long long style = settings::number(settings::openStyle);
    if (style == stretch && !expanded()) {
        // First a thin strip, then the body springs out of it.
        withoutAnimation([&] { mode.set(m); });
        withAnimation(Animation::easeOut(0.15), [&] {
            halfOpen.set(true);
            expanded.set(true);
        });
        std::weak_ptr<NotchModel> weak = weak_from_this();
        MainQueue::shared().after(0.14, [weak] {
            auto self = weak.lock();
            // Closed in between: the close already cleared the first stage.
            if (!self || !self->expanded()) return;
            withAnimation(Animation::spring(0.34, 0.78), [&] { self->halfOpen.set(false); });
        });
    } else {
        Animation animation = Animation::spring(0.36, 0.82);
        if (style == bouncy) animation = Animation::spring(0.5, 0.5);
        if (style == snappy) animation = Animation::easeOut(0.13);
        if (style == glide) animation = Animation::easeInOut(0.5);
        withAnimation(animation, [&] {
            mode.set(m);
            expanded.set(true);
            halfOpen.set(false);
        });
    }
    // The panel takes its open frame at the start of the animation.
    if (layoutChanged) layoutChanged();
}

void NotchModel::collapse() {
    const long long style = settings::number(settings::openStyle);
    Animation animation = Animation::spring(0.32, 0.9);
    if (style == glide) animation = Animation::easeInOut(0.42);
    if (style == snappy) animation = Animation::easeIn(0.11);
    withAnimation(animation, [&] {
        expanded.set(false);
        halfOpen.set(false);
        dragInside.set(false);
    });
    if (layoutChanged) layoutChanged();
    // The page resets once the close has played; reopening before then keeps the page and files.
    std::weak_ptr<NotchModel> weak = weak_from_this();
    MainQueue::shared().after(0.5, [weak] {
        auto self = weak.lock();
        if (!self || self->expanded()) return;
        withoutAnimation([&] {
            self->mode.set(Mode::home());
            self->files.set({});
            self->available.force({});
        });
    });
}

void NotchModel::previewAnimation() {
    collapse();
    std::weak_ptr<NotchModel> weak = weak_from_this();
    MainQueue::shared().after(0.6, [weak] {
        if (auto self = weak.lock()) self->expand(Mode::settings());
    });
}

void NotchModel::dropped(const Paths& paths) {
    Offer offer = actions(paths);
    const bool offered = !offer.actions.empty();
    withoutAnimation([&] {
        files.set(std::move(offer.files));
        kind.set(offer.kind);
        available.force(std::move(offer.actions));
        dragInside.set(false);
    });
    expand(offered ? Mode::actions() : Mode::failed("Can't convert this kind of file yet"));
}

void NotchModel::offerAgain() {
    if (files().empty()) return;
    Offer offer = actions(files());
    withoutAnimation([&] { available.force(std::move(offer.actions)); });
}

void NotchModel::run(const FileAction& action) {
    if (running_) return;
    running_ = true;
    Paths input = files();
    withoutAnimation([&] { progress.set(0); });
    withAnimation(pageChange, [&] { mode.set(Mode::working(action.title)); });

    const MainQueue::Poster poster = MainQueue::shared().poster();
    std::weak_ptr<NotchModel> weak = weak_from_this();
    // Reports may come from any thread, several at once; each hops to the main thread, where the
    // largest value wins and nothing passes 1.
    Progress report = [poster, weak](double p) {
        poster.post([weak, p] {
            auto self = weak.lock();
            if (!self) return;
            self->progress.set(std::max(self->progress(), std::min(p, 1.0)));
        });
    };
    // The worker holds the model until the action returns, then hands that hold to the main thread
    // with the outcome, so the model is released off the main thread only when the queue is gone.
    const bool started = startDetached([poster, self = shared_from_this(), action, inputKind = kind(),
                                        perform = actionPerformer(), input = std::move(input),
                                        report = std::move(report)]() mutable {
        Paths results;
        std::optional<std::string> failure;
        try {
            results = perform(action, inputKind, input, report);
        } catch (const std::exception& error) {
            failure = error.what();
        } catch (...) {
            failure = "The conversion failed";
        }
        poster.post([self = std::move(self), results = std::move(results), failure = std::move(failure)] {
            self->running_ = false;
            if (failure) {
                withAnimation(pageChange, [&] { self->mode.set(Mode::failed(*failure)); });
                return;
            }
            self->remember(results);
            withAnimation(pageChange, [&] { self->mode.set(Mode::done(results)); });
        });
    });
    if (!started) {
        running_ = false;
        withAnimation(pageChange, [&] { mode.set(Mode::failed("The conversion failed")); });
    }
}

void NotchModel::back() {
    withAnimation(pageChange, [&] { mode.set(files().empty() ? Mode::home() : Mode::actions()); });
}

void NotchModel::remember(const Paths& paths) {
    recents.set(recents::remembering(recents(), paths, Date::now()));
    saveRecents();
}

void NotchModel::clearRecents() {
    recents.set({});
    saveRecents();
}

void NotchModel::pruneRecents() {
    auto kept = recents::existing(recents());
    if (kept == recents()) return;
    recents.set(std::move(kept));
    saveRecents();
}

void NotchModel::saveRecents() {
    recents::save(recents());
}
