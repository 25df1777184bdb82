#include "AppDelegate.h"

#include "DropHostingView.h"
#include "EditMenu.h"
#include "EscapeKeyFilter.h"
#include "FilePick.h"
#include "NotchPanel.h"
#include "ScreenChangeRelay.h"
#include "StatusItem.h"
#include "UpdateCheck.h"
#include "actions/ConversionChild.h"
#include "core/Defaults.h"
#include "core/FileWriter.h"
#include "core/NotificationCenter.h"
#include "core/Settings.h"
#include "core/Weakly.h"
#include "interface/apps/mirror/CameraPreview.h"
#include "interface/notch/RootView.h"
#include "media/PlayingFlag.h"
#include "media/WebPlayerSkip.h"
#include "miniapps/Notifications.h"
#include "platform/DBusNotifications.h"
#include "platform/DesktopApplications.h"
#include "platform/DesktopCameraAccess.h"
#include "platform/QtScreens.h"
#include "platform/X11BrowserWindows.h"
#include "platform/X11DragWatcher.h"
#include "platform/X11EscapeGrab.h"
#include "platform/X11Pointer.h"
#include "platform/XTestKeyboard.h"
#include "shell/ActionPerformer.h"
#include "shell/BundleInfo.h"
#include "shell/ColorPickHandOff.h"
#include "shell/TextCapture.h"
#include "ui/Layout.h"
#include "ui/ViewHost.h"

#include <QApplication>
#include <algorithm>

std::shared_ptr<AppDelegate> AppDelegate::create(std::vector<std::string> args, Services services) {
    return std::shared_ptr<AppDelegate>(new AppDelegate(std::move(args), std::move(services)));
}

AppDelegate::AppDelegate(std::vector<std::string> args, Services services)
    : args_(std::move(args)), sounds_(std::move(services.soundPlayer)), model_(NotchModel::create()),
      hub_(std::make_shared<Hub>(std::move(services), /*persist*/ true)),
      keyboard_(std::make_shared<XTestKeyboard>()) {}

AppDelegate::~AppDelegate() {
    timer_.cancel();
    if (placement_) placement_->attach(nullptr);
    if (escape_) qApp->removeEventFilter(escape_.get());
}

void AppDelegate::launch() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();

    // 1-2: the panel starts on the collapsed notch.
    screens_ = std::make_unique<QtScreens>();
    placement_ = NotchPlacement::create(model_, *screens_);
    placement_->measureNotch();
    panel_ = std::make_unique<NotchPanel>(placement_->collapsedFrame());
    placement_->attach(panel_.get());

    // 3-4: the root view inside the drop-receiving host.
    host_ = new DropHostingView(makeRootView());

    // 5
    model_->followRegistry(hub_->apps);
    // Conversions run in a child process: a hostile file ends the child, never the notch.
    installActionPerformer([child = ConversionChild{thisProgram()}](const FileAction& action, FileKind kind,
                                                                    const Urls& files,
                                                                    const Progress& progress) {
        return child.run(action.id, kind, files, progress);
    });

    // 6: the standard editing keys for the panel's text fields.
    new EditMenu(panel_.get());

    // 7: updates.
    updates_ = std::make_unique<UpdateCheck>(BundleInfo::main(), [weak] {
        if (auto self = weak.lock()) self->model_->collapse();
    });
    observe(notchCheckForUpdates, &AppDelegate::checkForUpdates);

    // 8: the countdown ends with the theme's "complete" sound and the notch open on the timer page.
    hub_->timer->onFinish = [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->sounds_) self->sounds_->play(SoundPlayer::complete);
        self->model_->expand(NotchMode::app(AppID::timer));
    };

    // 9
    wireDrops();

    // 10
    panel_->setContent(host_);
    panel_->orderFront();

    // 11
    statusItem_ = std::make_unique<StatusItem>(
        [weak] {
            if (auto self = weak.lock()) self->pickFile();
        },
        [weak] {
            if (auto self = weak.lock()) self->checkForUpdates();
        });
    panel_->addAction(statusItem_->quitAction());

    // 12
    std::weak_ptr<NotchPlacement> placement = placement_;
    model_->layoutChanged = [placement] {
        if (auto p = placement.lock()) p->layout();
    };

    // 13
    observe(notchWantsKeyboard, &AppDelegate::takeKeyboard);

    // 14: Escape in the panel closes the notch.
    escape_ = std::make_unique<EscapeKeyFilter>(panel_.get(), [weak] {
        if (auto self = weak.lock()) self->model_->collapse();
    });
    qApp->installEventFilter(escape_.get());

    // 15: the now-playing adapter starts; a web player in a browser that ignores "next" is skipped
    // with its own shortcut.
    WebPlayerSkip::install(hub_->music, std::make_shared<X11BrowserWindows>(keyboard_));
    hub_->music->start();

    // 16: while a track plays, the level bars sample and the collapsed strip is wider. The current
    // flag arrives at once, so sampling and the strip are settled right at launch.
    std::weak_ptr<NotchPlacement> placed = placement_;
    watching_ = followPlaying(hub_->music, hub_->sound, [placed](bool playing) {
        if (auto p = placed.lock()) p->setPlaying(playing);
    });

    // 17: while the countdown runs the collapsed strip is wider. The root view reads the same flag
    // for its ears, so the frame and the drawn body follow one source.
    placement_->setTiming(hub_->timer->running());
    timing_ = hub_->timer->running.subscribe([placed](bool running, const Transaction&) {
        if (auto p = placed.lock()) p->setTiming(running);
    });

    // 18-19: the tick; --show pins the notch open before it first runs.
    pointer_ = std::make_unique<X11Pointer>();
    drags_ = std::make_unique<X11DragWatcher>();
    tick_ = PointerTick::create(model_, placement_, *pointer_, *drags_, *panel_);
    tick_->pollClipboard = weakly(hub_->clips, [](ClipboardStore& clips) { clips.poll(); });
    if (applyShowArgument(args_, *model_)) {
        tick_->pinOpen();
        placement_->layout();
    }
    // The panel has the keyboard only for its text fields; Escape reaches it besides while the
    // pointer is over the open notch.
    escapeGrab_ = std::make_unique<X11EscapeGrab>([weak] {
        if (auto self = weak.lock()) self->model_->collapse();
    });
    X11EscapeGrab* grab = escapeGrab_.get();
    tick_->overOpenNotchChanged = [grab](bool over) { grab->setActive(over); };
    timer_ = tick_->start();

    // 20: new displays, resolutions, a new primary, or a new screen-shape setting.
    observers_.push_back(placement_->observeScreenChanges());
    screenChanges_ = std::make_unique<ScreenChangeRelay>();
}

QWidget* AppDelegate::makeRootView() {
    auto* view = new qui::ViewHost;
    paste_ = std::make_unique<PasteHandOff>(model_, hub_->clips, keyboard_);
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    Handoffs handoffs;
    handoffs.paste = [weak](const Clip& clip) {
        if (auto self = weak.lock()) self->paste_->paste(clip);
    };
    handoffs.canPaste = [weak] {
        auto self = weak.lock();
        return self && self->paste_->canPaste();
    };
    auto pick = std::make_shared<ColorPickHandOff>(model_, hub_->colors);
    handoffs.pickColor = [pick] { pick->pickColor(); };
    auto capture = std::make_shared<TextCapture>(model_, std::make_shared<DesktopApplications>(), keyboard_,
                                                 std::make_shared<DBusNotifications>());
    handoffs.capture = [capture] { capture->capture(); };
    handoffs.cameraAccess = std::make_shared<DesktopCameraAccess>();
    handoffs.openCamera = [] { return new CameraPreview; };
    std::weak_ptr<Hub> hub = hub_;
    std::weak_ptr<NotchModel> model = model_;
    view->setRoot([hub, model, handoffs] {
        auto h = hub.lock();
        auto m = model.lock();
        return h && m ? rootView(m, *h, handoffs) : qui::EmptyView();
    });
    // Settings live in the user defaults, not in published values: a change of any of them, from the
    // settings page or an edit of the file, rebuilds the view so that the page shows it and the next
    // opening and closing use it.
    std::weak_ptr<qui::Host> host = view->sharedHost();
    observers_.push_back(Defaults::standard().observe([host](const std::string& key) {
        const bool isSetting = std::any_of(settings::all.begin(), settings::all.end(),
                                           [&](const SettingKey& s) { return key == s.name; });
        if (!isSetting) return;
        if (auto h = host.lock()) h->invalidate();
    }));
    // Only the body's outline is part of the panel: it alone shows and takes clicks.
    panel_->setOutline([host] {
        auto h = host.lock();
        return h ? qui::Layout(h).clipOutline(QStringLiteral("notch")) : QPainterPath();
    });
    NotchPanel* panel = panel_.get();
    view->onPainted = [panel] { panel->outlineChanged(); };
    return view;
}

void AppDelegate::wireDrops() {
    std::weak_ptr<NotchPlacement> placement = placement_;
    drops_ = std::make_unique<DropRouting>(model_, hub_->apps, [placement] {
        if (auto p = placement.lock()) p->layout();
    });
    std::weak_ptr<ShelfStore> shelf = hub_->shelf;
    drops_->keepOnShelf = [shelf](const Urls& urls) {
        if (auto s = shelf.lock()) s->add(urls);
    };
    DropRouting* drops = drops_.get();
    host_->onMove = [drops](double fraction) { drops->moved(fraction); };
    host_->onDrop = [drops](const Urls& urls) { drops->dropped(urls); };
    host_->onInside = [drops](bool inside) { drops->inside(inside); };
}

void AppDelegate::observe(const char* notification, void (AppDelegate::*action)()) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    observers_.push_back(NotificationCenter::shared().observe(notification, [weak, action] {
        MainQueue::shared().post([weak, action] {
            if (auto self = weak.lock()) (self.get()->*action)();
        });
    }));
}

void AppDelegate::takeKeyboard() {
    panel_->makeKey();
}

void AppDelegate::pickFile() {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    pickFiles([weak](const Urls& urls) {
        auto self = weak.lock();
        if (!self) return;
        self->model_->dropped(urls);
        self->placement_->layout();
    });
}

void AppDelegate::checkForUpdates() {
    updates_->check();
}

void AppDelegate::saveNow() {
    hub_->note->flush();
    FileWriter::shared().flush();
}
