#pragma once
#include "NotchMode.h"
#include "Recents.h"
#include "actions/FileAction.h"
#include "actions/FileKind.h"
#include "core/Published.h"
#include "miniapps/AppID.h"

#include <functional>
#include <memory>
#include <vector>

class AppsStore;

// The single observable state of the notch, shared by the shell and every view. Main thread only.
// Every change that the views animate is made inside withAnimation with the operation's own curve,
// so subscribers receive it in the change's Transaction.
//
// Owned through std::shared_ptr (see create()): deferred steps hold it weakly and do nothing once it
// is gone; a running conversion holds it until the action returns or throws.
class NotchModel : public std::enable_shared_from_this<NotchModel> {
public:
    using Mode = NotchMode;
    struct Size {
        double width = 0;
        double height = 0;
        bool operator==(const Size&) const = default;
    };

    // A model whose recent results are loaded from the user defaults.
    static std::shared_ptr<NotchModel> create();
    NotchModel(const NotchModel&) = delete;
    NotchModel& operator=(const NotchModel&) = delete;

    Published<bool> expanded{false};
    // The first stage of the two-stage "Stretch" opening: the body is drawn empty and barely taller
    // than the top strip.
    Published<bool> halfOpen{false};
    Published<Mode> mode{Mode::home()};
    // The usable dropped or picked files, all of one kind, and the actions offered for them.
    Published<Paths> files;
    Published<FileKind> kind{FileKind::other};
    // Set with force(): actions carry functions and have no equality.
    Published<std::vector<FileAction>> available;
    // Fraction done of the running action, 0 to 1; never moves backwards during a run.
    Published<double> progress{0.0};
    Published<bool> dragInside{false};
    // Newest first, at most recents::limit after remember().
    Published<std::vector<RecentItem>> recents;
    // The measured notch size; not published (the shell measures it before it lays out).
    Size notch{200, 32};
    Published<bool> island{false};

    // The open shape below the top strip.
    static const Size expandedSize;
    // The top strip's height: 40 in the island presentation, else the notch's.
    double stripHeight() const;
    // The gap in the top strip that the physical notch covers: none in the island presentation.
    double stripGap() const;
    // The collapsed strip beside a notch `notchWidth` wide: wider while music plays or the countdown
    // runs, widest while both do.
    static double collapsedWidth(double notchWidth, bool playing, bool timing);
    // The collapsed island tag for a band of size `notch`, as tall as the band less 6, between 20 and
    // 28.
    static Size islandSize(Size notch, bool playing, bool timing);
    Published<bool> dropOnShelf{false};
    // Is a mini-app switched on; the shell installs the registry's answer with followRegistry().
    std::function<bool(AppID)> isAppOn = [](AppID) { return true; };
    // Answers isAppOn from `apps`, held weakly (every mini-app counts as on once it is gone).
    void followRegistry(const std::shared_ptr<AppsStore>& apps);
    // Called after every open and close so the shell can resize the panel.
    std::function<void()> layoutChanged;

    // A page that a new file drag must not replace.
    bool isBusy() const;
    // Pages that show the mini-app tab strip.
    bool showsTabs() const;
    // The page to open on hover or click: the last mini-app tab when it still exists and is on, else
    // home.
    Mode startMode() const;

    // Switches the page while open (never opens a closed notch); remembers mini-app tabs in "lastTab".
    void go(const Mode& m);
    // Opens on `m` with the animation of the chosen opening style.
    void expand(const Mode& m);
    // Closes; 0.5 s later, if still closed, returns to home with no files and no actions.
    void collapse();
    // Closes and reopens on the settings page to show the chosen opening style.
    void previewAnimation();
    // Takes dropped files: offers their actions, or opens the failed page when there are none.
    void dropped(const Paths& paths);
    // Offers the rows for the files on show again, once what the catalogue can offer has changed.
    void offerAgain();
    // Runs `action` on the current files on a worker thread. One run at a time: a call while a run
    // is still going is ignored.
    void run(const FileAction& action);
    // Leaves a result page: to the actions when files remain, else home.
    void back();

    // Puts results on top of the recent list and saves it.
    void remember(const Paths& paths);
    void clearRecents();
    // Drops entries whose file is gone; writes only when something was dropped.
    void pruneRecents();

private:
    NotchModel();
    void saveRecents();

    bool running_ = false;
};

inline constexpr NotchModel::Size NotchModel::expandedSize{560, 208};
