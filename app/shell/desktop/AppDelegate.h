#pragma once
#include "core/Keyboard.h"
#include "core/MainQueue.h"
#include "core/Subscription.h"
#include "miniapps/Hub.h"
#include "shell/DropRouting.h"
#include "shell/NotchModel.h"
#include "shell/NotchPlacement.h"
#include "shell/PasteHandOff.h"
#include "shell/PointerTick.h"

#include <memory>
#include <string>
#include <vector>

class DropHostingView;
class EscapeKeyFilter;
class NotchPanel;
class QWidget;
class QtScreens;
class ScreenChangeRelay;
class StatusItem;
class UpdateCheck;
class X11DragWatcher;
class X11KeyGrab;
class X11Pointer;

// The menu-bar application. Creating it creates the notch model and the hub with every store, so all
// saved state is loaded before the main loop runs; launch() then builds and wires everything else.
// It owns all of it for the life of the process. Main thread only.
//
// Owned through std::shared_ptr (see create()): callbacks and deferred work hold it weakly.
class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
public:
    // `args` is the whole command line (index 0 is the program), read again at launch for --show.
    // `services` are the platform services handed to the hub's stores.
    static std::shared_ptr<AppDelegate> create(std::vector<std::string> args, Services services);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // Shows the notch and starts tracking; run once, after the main loop has started.
    void launch();

    // The command line of a later start in this session, handed over: its --show acts here as it
    // does at launch.
    void takeOver(const std::vector<std::string>& args);

    // "Convert a File…": the chosen files are handled like a drop.
    void pickFile();
    // "Check for Updates…", also on notchCheckForUpdates.
    void checkForUpdates();
    // Writes what the stores still hold back (the quick note's waiting save) and waits until every
    // file they asked for is on disk: when the application quits, however it quits.
    void saveNow();

    const std::shared_ptr<NotchModel>& model() const { return model_; }
    const std::shared_ptr<Hub>& hub() const { return hub_; }
    // Where the notch is; the music watcher and the countdown report their states to it
    // (setPlaying, setTiming) so the collapsed strip widens with them.
    const std::shared_ptr<NotchPlacement>& placement() const { return placement_; }

private:
    AppDelegate(std::vector<std::string> args, Services services);
    // The view drawn in the panel, inside the drop-receiving host.
    QWidget* makeRootView();
    void wireDrops();
    void observe(const char* notification, void (AppDelegate::*action)());
    void takeKeyboard();

    std::vector<std::string> args_;
    // The event sounds, taken out of the services before the rest go to the hub.
    std::unique_ptr<SoundPlayer> sounds_;
    std::shared_ptr<NotchModel> model_;
    std::shared_ptr<Hub> hub_;

    // Typing into other applications: the paste hand-off's shortcut.
    std::shared_ptr<Keyboard> keyboard_;
    std::unique_ptr<PasteHandOff> paste_;
    std::unique_ptr<QtScreens> screens_;
    std::unique_ptr<X11Pointer> pointer_;
    std::unique_ptr<X11DragWatcher> drags_;
    std::shared_ptr<NotchPlacement> placement_;
    std::unique_ptr<NotchPanel> panel_;
    DropHostingView* host_ = nullptr; // owned by the panel
    std::unique_ptr<DropRouting> drops_;
    std::unique_ptr<UpdateCheck> updates_;
    std::unique_ptr<StatusItem> statusItem_;
    std::unique_ptr<EscapeKeyFilter> escape_;
    std::unique_ptr<X11KeyGrab> keyGrab_; // Escape and Ctrl+Q while the pointer is over the open notch
    std::unique_ptr<ScreenChangeRelay> screenChanges_;
    std::shared_ptr<PointerTick> tick_;
    Cancellable timer_;
    Subscription watching_; // the playing flag
    Subscription timing_;   // the countdown's running state
    std::vector<Subscription> observers_;
};

// The application mode of the program: runs the menu-bar application until the user quits.
int runApplication(int argc, char** argv, const std::vector<std::string>& args);
