#include "NotchView.h"

#include "AboutText.h"
#include "ActionsPanel.h"
#include "AppPages.h"
#include "ArrangePanel.h"
#include "ArtworkPicture.h"
#include "ArtworkView.h"
#include "BarsView.h"
#include "MorePanel.h"
#include "NotchPages.h"
#include "ResultPanel.h"
#include "SettingsPanel.h"
#include "core/Settings.h"
#include "core/Weakly.h"
#include "interface/IconButton.h"
#include "interface/NotchShape.h"
#include "interface/TabButton.h"
#include "media/MusicWatcher.h"
#include "media/SoundLevels.h"
#include "miniapps/Hub.h"
#include "shell/NotchModel.h"
#include "ui/Qui.h"

#include <algorithm>

using namespace qui;

namespace {
// Tabs left of the notch; the rest of the strip goes to its right.
constexpr std::size_t leftTabs = 5;

// Each page is its own branch, so switching pages replaces one with the other.
std::string pageKey(const NotchMode& mode) {
    using Case = NotchMode::Case;
    switch (mode.kind()) {
    case Case::app:
        return "page." + std::string(rawValue(*mode.appID()));
    case Case::working:
        return "page.working";
    case Case::done:
        return "page.done";
    case Case::failed:
        return "page.failed";
    case Case::drop:
        return "page.drop";
    case Case::actions:
        return "page.actions";
    case Case::settings:
        return "page.settings";
    case Case::arrange:
        return "page.arrange";
    case Case::more:
        return "page.more";
    }
    return "page";
}

QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

NotchView::NotchView(std::shared_ptr<NotchModel> model, Hub& hub, const Handoffs& handoffs)
    : model_(std::move(model)), hub_(hub), handoffs_(handoffs),
      openStyle_(settings::number(settings::openStyle)) {}

bool NotchView::playing() const {
    const auto& now = hub_.music->now();
    return now && now->playing;
}

bool NotchView::timing() const {
    for (AppID id : allAppIDs()) {
        const AppPage* entry = ::appPage(id);
        if (entry && entry->inEars && entry->inEars(hub_)) return true;
    }
    return false;
}

bool NotchView::open() const {
    return model_->expanded() && !model_->halfOpen();
}

View NotchView::body() const {
    const QSizeF s = size();
    const auto shape = outline();
    const bool island = model_->island();
    View content = If(
        open(),
        [&] {
            return VStack(0, {tabs(), expandedContent()}).transition(openTransition());
        },
        [&] {
            return If(!model_->expanded() && (playing() || timing()),
                      [&] { return ears().transition(Transition::opacity()); });
        });
    return ZStack(Alignment::top,
                  {
                      ShapeView(*shape).fill(black()),
                      If(island && open(), [&] { return View(ShapeView(*shape).stroke(white(0.1), 1)); }),
                      content,
                  })
        .frame(s.width(), s.height())
        .id("notch")
        .clipShape(*shape)
        .shadow(black(island && model_->expanded() ? 0.35 : 0), 14, 0, 6)
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::top})
        .foregroundColor(white());
}

QSizeF NotchView::size() const {
    if (model_->expanded()) {
        const double below = model_->halfOpen() ? 4 : NotchModel::expandedSize.height;
        return {NotchModel::expandedSize.width, model_->stripHeight() + below};
    }
    if (model_->island()) {
        const auto tag = NotchModel::islandSize(model_->notch, playing(), timing());
        return {tag.width, tag.height};
    }
    return {NotchModel::collapsedWidth(model_->notch.width, playing(), timing()), model_->notch.height};
}

std::shared_ptr<CustomShape> NotchView::outline() const {
    if (model_->island()) {
        const double radius = open() ? 26 : model_->expanded() ? 20 : 14;
        return std::make_shared<RoundedRectShape>(radius, CornerStyle::continuous);
    }
    return std::make_shared<NotchShape>(open() ? 24 : 9);
}

Transition NotchView::openTransition() const {
    switch (openStyle_) {
    case 1:
        return Transition::scaled(0.7, UnitPoint::top) + Transition::opacity();
    case 2:
        return Transition::opacity();
    case 3:
        return Transition::move(Edge::top) + Transition::opacity();
    case 4:
        return Transition::offsetBy(0, -18) + Transition::opacity();
    default:
        return Transition::scaled(0.96, UnitPoint::top) + Transition::opacity();
    }
}

View NotchView::tabs() const {
    auto key = [](AppID id) { return std::string(rawValue(id)); };
    auto tabFor = [this](AppID id) { return tab(id); };
    std::vector<AppID> left, right;
    std::vector<View> trailing;
    if (model_->showsTabs()) {
        const std::vector<AppID> strip = hub_.apps->strip();
        for (std::size_t i = 0; i < strip.size(); ++i)
            (i < leftTabs ? left : right).push_back(strip[i]);
        trailing.push_back(ForEach(right, key, tabFor));
        const auto page = model_->mode().kind();
        auto model = model_;
        trailing.push_back(If(hub_.apps->overflows(), [&] {
            return TabButton("ellipsis", "All mini apps", page == NotchMode::Case::more,
                             weakly(model, [](NotchModel& m) { m.go(NotchMode::more()); }));
        }));
        trailing.push_back(TabButton("gearshape.fill", "Settings",
                                     page == NotchMode::Case::settings || page == NotchMode::Case::arrange,
                                     weakly(model, [](NotchModel& m) { m.go(NotchMode::settings()); })));
    }
    return HStack(VAlign::center, 0,
                  {
                      HStack(VAlign::center, 3, {ForEach(left, key, tabFor)})
                          .frame({.maxWidth = infinity, .alignment = Alignment::leading}),
                      Color(clear).frame(model_->stripGap(), std::nullopt).id("gap"),
                      HStack(VAlign::center, 3, std::move(trailing))
                          .frame({.maxWidth = infinity, .alignment = Alignment::trailing}),
                  })
        .padding(Insets(model_->island() ? 6 : 0, 16, 0, 16))
        .frame(std::nullopt, model_->stripHeight())
        .id("strip");
}

View NotchView::tab(AppID id) const {
    auto model = model_;
    // Over a band shorter than 32 points the badge would rise past the top of the screen: it comes
    // down by half of what the band lacks, as far from the top as over a 32-point band.
    const double badgeDrop = model_->island() ? 0 : std::max(0.0, (32 - model_->stripHeight()) / 2);
    return TabButton(std::string(symbol(id)), text(title(id)), model_->mode() == NotchMode::app(id),
                     badge(id), weakly(model, [id](NotchModel& m) { m.go(NotchMode::app(id)); }), badgeDrop);
}

int NotchView::badge(AppID id) const {
    const AppPage* entry = ::appPage(id);
    return entry && entry->badge ? entry->badge(hub_) : 0;
}

View NotchView::ears() const {
    const double w = playing() && timing() ? 100 : 64;
    return HStack(VAlign::center, 0,
                  {
                      leftEar().frame(w, std::nullopt).id("ear.left"),
                      Spacer(0),
                      rightEar().frame(w, std::nullopt).id("ear.right"),
                  })
        .padding(Edges::horizontal, model_->island() ? 12 : 6)
        .frame(std::nullopt, size().height());
}

View NotchView::leftEar() const {
    auto music = hub_.music;
    return If(
        playing(),
        [&] {
            return HStack(VAlign::center, 7,
                          {
                              ArtworkView(ArtworkPicture::of(music)->picture(), 20, 5)
                                  .onTap(weakly(music, [](MusicWatcher& m) { m.playPause(); })),
                              BarsView(hub_.sound->levels, true).frame(22, 15),
                          });
        },
        [] { return Symbol("timer").font(13).foregroundColor(white(0.85)); });
}

View NotchView::rightEar() const {
    auto music = hub_.music;
    return HStack(
        VAlign::center, 0,
        {
            // The countdown's time, from the same running flag that widens the strip.
            If(timing(),
               [&] {
                   return Text(QString::fromStdString(hub_.timer->label()))
                       .font(Font{12, Weight::semibold, Design::rounded, true})
                       .foregroundColor(white(0.95))
                       .padding(Insets(0, 0, 0, playing() ? 4 : 0))
                       .id("ear.time");
               }),
            If(playing(),
               [&] {
                   return HStack(
                       VAlign::center, 0,
                       {
                           IconButton(hub_.music->muted() ? "speaker.slash.fill" : "speaker.wave.2.fill", 11,
                                      weakly(music, [](MusicWatcher& m) { m.toggleMute(); })),
                           IconButton("forward.fill", 11, weakly(music, [](MusicWatcher& m) { m.next(); })),
                       });
               }),
        });
}

View NotchView::expandedContent() const {
    const NotchMode mode = model_->mode();
    View page;
    switch (mode.kind()) {
    case NotchMode::Case::app:
        page = miniAppPage(*mode.appID());
        break;
    case NotchMode::Case::working:
        page = WorkingPanel(*mode.title(), model_->progress());
        break;
    case NotchMode::Case::done:
        page = ResultPanel(model_, *mode.results());
        break;
    case NotchMode::Case::failed:
        page = FailedPanel(model_, *mode.message());
        break;
    case NotchMode::Case::drop:
        page = DropPanel(model_, hub_.apps->isOn(AppID::shelf));
        break;
    case NotchMode::Case::actions:
        page = ActionsPanel(model_);
        break;
    case NotchMode::Case::settings:
        page = SettingsPanel(model_, hub_.loginItem, shippedAboutText());
        break;
    case NotchMode::Case::arrange:
        page = ArrangePanel(hub_.apps, weakly(model_, [](NotchModel& m) { m.go(NotchMode::settings()); }));
        break;
    case NotchMode::Case::more: {
        std::weak_ptr<NotchModel> model = model_;
        page = MorePanel(hub_.apps, [model](AppID id) {
            if (auto m = model.lock()) m->go(NotchMode::app(id));
        });
        break;
    }
    }
    return page.id(pageKey(mode)).padding(Insets(2, 26, 16, 26));
}

View NotchView::miniAppPage(AppID id) const {
    const AppPage* entry = ::appPage(id);
    return entry && entry->page ? entry->page(PageContext{model_, hub_, handoffs_}) : EmptyView();
}
