#include "AppDelegate.h"

#include "DropHostingView.h"
#include "EditMenu.h"
#include "EscapeKeyFilter.h"
#include "FilePick.h"
#include "NotchPanel.h"
#include "ScreenChangeRelay.h"
#include "StatusItem.h"
#include "UpdateCheck.h"
#include "actions/AvifEncoder.h"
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
#include "platform/QtCamera.h"
#include "platform/QtScreens.h"
#include "platform/X11BrowserWindows.h"
#include "platform/X11DragWatcher.h"
#include "platform/X11KeyGrab.h"
#include "platform/X11Pointer.h"
#include "platform/XTestKeyboard.h"
#include "shell/ActionPerformer.h"
#include "shell/BundleInfo.h"
#include "shell/ColorPickHandOff.h"
#include "shell/TextCapture.h"
#include "ui/ClipOutlineWatch.h"
#include "ui/ViewHost.h"

#include <QApplication>
#include <X11/keysym.h>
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
    const std::shared_ptr<AppDelegate> self = shared_from_this();
    // Whether AVIF can be written is asked on a thread of its own, as it loads libheif (longer than
    // a frame); files shown before the answer (--show FILE) get their rows again when it is yes.
    askAvifEncoderAhead(MainQueue::shared().poster(), weakly(model_, [](NotchModel& m) { m.offerAgain(); }));

    // The panel starts on the collapsed notch of the measured screen.
    screens_ = std::make_unique<QtScreens>();
    placement_ = NotchPlacement::create(model_, *screens_);
    placement_->measureNotch();
    panel_ = std::make_unique<NotchPanel>(placement_->collapsedFrame());
    placement_->attach(panel_.get());

    // The root view, inside the host that receives file drags.
    host_ = new DropHostingView(makeRootView());

    // The model asks the mini-app registry which tabs are switched on.
    model_->followRegistry(hub_->apps);
    // Conversions run in a child process: a hostile file ends the child, never the notch.
    installActionPerformer([child = ConversionChild{thisProgram()}](const FileAction& action, FileKind kind,
                                                                    const Paths& files,
                                                                    const Progress& progress) {
        return child.run(action.id, kind, files, progress);
    });

    // The standard editing keys for the panel's text fields.
    new EditMenu(panel_.get());

    // "Check for Updates…" closes the notch before it asks the updater.
    updates_ = std::make_unique<UpdateCheck>(BundleInfo::main(),
                                             weakly(self, [](AppDelegate& d) { d.model_->collapse(); }));
    observe(notchCheckForUpdates, &AppDelegate::checkForUpdates);

    // The countdown ends with the theme's "complete" sound and the notch open on the timer page.
    hub_->timer->onFinish = weakly(self, [](AppDelegate& d) {
        if (d.sounds_) d.sounds_->play(SoundPlayer::complete);
        d.model_->expand(NotchMode::app(AppID::timer));
    });

    // The host's drag reports go to the drop routing: onto the shelf or to the model's conversions.
    wireDrops();

    // The panel shows the host and comes to the front.
    panel_->setContent(host_);
    panel_->orderFront();

    // The status item: pick a file, check for updates, quit (also Ctrl+Q over the open notch).
    statusItem_ = std::make_unique<StatusItem>(weakly(self, [](AppDelegate& d) { d.pickFile(); }),
                                               weakly(self, [](AppDelegate& d) { d.checkForUpdates(); }));
    panel_->addAction(statusItem_->quitAction());

    // Every open and close refits the panel's frame.
    model_->layoutChanged = weakly(placement_, [](NotchPlacement& p) { p.layout(); });

    // A text field of a page asks for the keyboard.
    observe(notchWantsKeyboard, &AppDelegate::takeKeyboard);

    // Escape in the panel closes the notch.
    const std::function<void()> collapse = weakly(self, [](AppDelegate& d) { d.model_->collapse(); });
    escape_ = std::make_unique<EscapeKeyFilter>(panel_.get(), collapse);
    qApp->installEventFilter(escape_.get());

    // The now-playing adapter starts; a web player in a browser that ignores "next" is skipped
    // with its own shortcut.
    WebPlayerSkip::install(hub_->music, std::make_shared<X11BrowserWindows>(keyboard_));
    hub_->music->start();

    // While a track plays, the level bars sample and the collapsed strip is wider. The current
    // flag arrives at once, so sampling and the strip are settled right at launch.
    watching_ = followPlaying(
        hub_->music, hub_->sound,
        weakly<bool>(placement_, [](NotchPlacement& p, bool playing) { p.setPlaying(playing); }));

    // While the countdown runs the collapsed strip is wider. The root view reads the same flag
    // for its ears, so the frame and the drawn body follow one source.
    placement_->setTiming(hub_->timer->running());
    timing_ = hub_->timer->running.subscribe(weakly<bool, const Transaction&>(
        placement_, [](NotchPlacement& p, bool running, const Transaction&) { p.setTiming(running); }));

    // The pointer tick opens, closes and follows drags; --show pins the notch open before it first
    // runs.
    pointer_ = std::make_unique<X11Pointer>();
    drags_ = std::make_unique<X11DragWatcher>();
    tick_ = PointerTick::create(model_, placement_, *pointer_, *drags_, *panel_);
    tick_->pollClipboard = weakly(hub_->clips, [](ClipboardStore& clips) { clips.poll(); });
    if (applyShowArgument(args_, *model_)) {
        tick_->pinOpen();
        placement_->layout();
    }
    // The panel has the keyboard only for its text fields; Escape and Ctrl+Q reach it besides while
    // the pointer is over the open notch.
    QAction* quit = statusItem_->quitAction();
    keyGrab_ = std::make_unique<X11KeyGrab>(std::vector<X11KeyGrab::Key>{
        {XK_Escape, false, collapse},
        {XK_q, true, [quit] { quit->trigger(); }},
    });
    X11KeyGrab* grab = keyGrab_.get();
    tick_->overOpenNotchChanged = [grab](bool over) { grab->setActive(over); };
    panel_->pointerEntered = weakly(tick_, [](PointerTick& t) { t.pointerEntered(); });
    timer_ = tick_->start();

    // The notch moves and resizes with new displays, resolutions, a new primary, or a new screen-shape
    // setting.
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
    handoffs.openCamera = [camera = std::make_shared<QtCamera>()] { return new CameraPreview(*camera); };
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
    panel_->setOutline([body = std::make_shared<qui::ClipOutlineWatch>(host, QStringLiteral("notch"))] {
        return body->current();
    });
    NotchPanel* panel = panel_.get();
    view->onPainted = [panel](const QRect&) { panel->outlineChanged(); };
    return view;
}

void AppDelegate::wireDrops() {
    std::weak_ptr<NotchPlacement> placement = placement_;
    drops_ = std::make_unique<DropRouting>(model_, hub_->apps, [placement] {
        if (auto p = placement.lock()) p->layout();
    });
    std::weak_ptr<ShelfStore> shelf = hub_->shelf;
    drops_->keepOnShelf = [shelf](const Paths& paths) {
        if (auto s = shelf.lock()) s->add(paths);
    };
    DropRouting* drops = drops_.get();
    host_->onMove = [drops](double fraction) { drops->moved(fraction); };
    host_->onDrop = [drops](const Paths& paths) { drops->dropped(paths); };
    host_->onInside = [drops](bool inside) { drops->inside(inside); };
}

void AppDelegate::observe(const char* notification, void (AppDelegate::*action)()) {
    auto act = weakly(shared_from_this(), [action](AppDelegate& d) { (d.*action)(); });
    observers_.push_back(
        NotificationCenter::shared().observe(notification, [act] { MainQueue::shared().post(act); }));
}

void AppDelegate::takeKeyboard() {
    panel_->makeKey();
}

void AppDelegate::pickFile() {
    pickFiles(weakly<const Paths&>(shared_from_this(), [](AppDelegate& d, const Paths& paths) {
        d.model_->dropped(paths);
        d.placement_->layout();
    }));
}

void AppDelegate::checkForUpdates() {
    updates_->check();
}

void AppDelegate::takeOver(const std::vector<std::string>& args) {
    if (!tick_ || !applyShowArgument(args, *model_)) return;
    tick_->pinOpen();
    placement_->layout();
}

void AppDelegate::saveNow() {
    hub_->note->flush();
    FileWriter::shared().flush();
}
