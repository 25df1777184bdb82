/*
 * Runs a private Xvfb server with its own home directory for end-to-end tests. The constructor
 * starts Xvfb and learns its display number, and environment() points every child started through
 * run, start or startWithInput at that display and home. BackgroundProcess wraps such a child,
 * reads its standard output through a pipe and splits it into lines, so waitForLine and lines can
 * be polled. Windows are inspected by running xwininfo, xprop and xdotool against the display, or
 * through short-lived Xlib connections for screenshots, input shapes, selections and pointer
 * grabs. eventually and throughout poll a condition at fixed intervals.
 */
#include "DesktopSession.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <system_error>
#include <thread>
#include <unistd.h>
// Xlib's macros (None, Bool, Status) come after everything else.
#include <X11/Xlib.h>

namespace {
using namespace std::chrono;

// Starts `argv` with `env` in place of the variables it names; standard output to a pipe when asked
// for; `handed` passed on as descriptor 3. None when it cannot be started.
std::optional<ChildProcess> spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                  Stream output, int handed = -1, Stream input = Stream::null) {
    // argv must not be empty: at(0) throws out_of_range, which the catch below does not handle.
    ChildCommand command{.program = argv.at(0),
                         .arguments = {argv.begin() + 1, argv.end()},
                         .environment = env,
                         .input = input,
                         .output = output};
    // The handed descriptor appears in the child as 3, which is where Xvfb's "-displayfd 3" writes
    // its display number.
    if (handed >= 0) command.handedOn = {{handed, 3}};
    // A start failure reported as system_error becomes an empty optional, so callers test the
    // optional instead of catching.
    try {
        return ChildProcess::start(command);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

void stop(std::optional<ChildProcess>& child) {
    // A child that never started needs no stopping.
    if (child) child->stop(5s);
}

// Returns the rest of the line after the first occurrence of label, leading spaces removed, or an
// empty string when the label is absent; for "  Width: 608\n" and "Width:" the value is "608".
std::string field(const std::string& text, const std::string& label) {
    auto at = text.find(label);
    if (at == std::string::npos) return {};
    auto end = text.find('\n', at);
    // On a last line with no newline, end is npos, so the length wraps to a huge value and substr
    // simply takes everything to the end of the text.
    std::string value = text.substr(at + label.size(), end - at - label.size());
    value.erase(0, value.find_first_not_of(' '));
    return value;
}
} // namespace

// Standard output is always piped and no descriptor is handed on; standard input is piped only
// when asked for.
BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env, bool input)
    : child_(spawn(argv, env, Stream::pipe, -1, input ? Stream::pipe : Stream::null)) {}

// False when the child never started or the write fails; the newline is added here.
bool BackgroundProcess::say(const std::string& line) {
    return child_ && child_->write(line + "\n");
}

BackgroundProcess::~BackgroundProcess() {
    stop(child_);
}

int BackgroundProcess::output() const {
    return child_ ? child_->output() : -1;
}

// Waits up to timeoutMs, reads one chunk of at most 4096 bytes and moves each complete line into
// lines_; a partial line stays in buffer_, so "rea" then "dy\nfo" yields "ready" and keeps "fo".
void BackgroundProcess::readAvailable(int timeoutMs) {
    if (output() < 0) return;
    pollfd fd{output(), POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return;
    char buf[4096];
    const auto n = read(output(), buf, sizeof buf);
    // End of file or a read error closes the output so later calls stop reading.
    if (n <= 0) {
        child_->closeOutput();
        return;
    }
    buffer_.append(buf, size_t(n));
    size_t end;
    while ((end = buffer_.find('\n')) != std::string::npos) {
        lines_.push_back(buffer_.substr(0, end));
        buffer_.erase(0, end + 1);
    }
}

bool BackgroundProcess::waitForLine(const std::string& line, milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    // seen starts at zero, so lines gathered before this call count too, and each line is compared
    // only once across reads.
    size_t seen = 0;
    while (true) {
        for (; seen < lines_.size(); ++seen)
            if (lines_[seen] == line) return true;
        // Lines already read are checked before giving up, so a line that arrived just before the
        // deadline or the close is still found.
        if (steady_clock::now() >= deadline || output() < 0) return false;
        readAvailable(50);
    }
}

// Keeps reading for the whole settle period unless the output closes, then returns every line
// gathered so far, earlier ones included.
std::vector<std::string> BackgroundProcess::lines(milliseconds settle) {
    const auto deadline = steady_clock::now() + settle;
    while (output() >= 0 && steady_clock::now() < deadline)
        readAvailable(50);
    return lines_;
}

// A child that never started counts as exited.
bool BackgroundProcess::exited() {
    return !child_ || child_->ended();
}

// Empty while the child is still running, and also when it never started.
std::optional<int> BackgroundProcess::status() {
    return child_ ? child_->ended() : std::nullopt;
}

void BackgroundProcess::signal(int signal) {
    if (child_) child_->signal(signal);
}

DesktopSession::DesktopSession() {
    int pipeFds[2];
    // If the pipe cannot be made, nothing starts and display_ stays empty.
    if (pipe2(pipeFds, O_CLOEXEC)) return;
    xvfb_ = spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
                  environment(), Stream::null, pipeFds[1]);
    // Dropping the parent's write end lets read return zero once Xvfb exits, so the loop below
    // ends at once rather than waiting out 30 seconds.
    close(pipeFds[1]);
    // Xvfb writes the display number it chose once it accepts connections.
    std::string number;
    const auto deadline = steady_clock::now() + 30s;
    // Reads until a newline arrives, 30 seconds pass or the pipe closes; "1\n" becomes display
    // ":1".
    while (steady_clock::now() < deadline && number.find('\n') == std::string::npos) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        char buf[32];
        const auto n = read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(pipeFds[0]);
    // Without a full line, display_ stays empty.
    if (number.find('\n') != std::string::npos) display_ = ":" + number.substr(0, number.find('\n'));
}

DesktopSession::~DesktopSession() {
    stop(xvfb_);
}

// SIGKILL allows no clean shutdown; waiting reaps the process before reset, so the destructor
// finds nothing to stop.
void DesktopSession::killServer() {
    if (!xvfb_) return;
    xvfb_->signal(SIGKILL);
    xvfb_->wait();
    xvfb_.reset();
}

std::vector<std::string> DesktopSession::environment(const std::vector<std::string>& extra) const {
    const std::string home = home_.path().string();
    // These replace the same-named variables; every XDG directory and the runtime directory sit
    // inside the home, so settings and data a child writes land there.
    std::vector<std::string> replaced = {
        "DISPLAY=" + display_,
        "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config",
        "XDG_DATA_HOME=" + home + "/.local/share",
        "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_RUNTIME_DIR=" + home,
        "QT_QPA_PLATFORM=xcb",
    };
    for (auto& e : extra)
        replaced.push_back(e);
    return replaced;
}

testing_support::ProcessResult DesktopSession::run(const std::vector<std::string>& argv) const {
    return testing_support::runProcess(argv, environment());
}

std::unique_ptr<BackgroundProcess> DesktopSession::start(const std::vector<std::string>& argv,
                                                         const std::vector<std::string>& extraEnv) const {
    return std::make_unique<BackgroundProcess>(argv, environment(extraEnv));
}

std::unique_ptr<BackgroundProcess>
DesktopSession::startWithInput(const std::vector<std::string>& argv,
                               const std::vector<std::string>& extraEnv) const {
    return std::make_unique<BackgroundProcess>(argv, environment(extraEnv), true);
}

std::vector<std::string> DesktopSession::findWindows(const std::string& instance,
                                                     const std::string& klass) const {
    const auto tree = run({"xwininfo", "-root", "-tree"}).out;
    // xwininfo prints each window's instance and class as ("instance" "class"), so only lines
    // naming both are matched.
    const std::string wanted = "(\"" + instance + "\" \"" + klass + "\")";
    std::istringstream lines(tree);
    std::string line;
    std::vector<std::string> found;
    while (std::getline(lines, line)) {
        if (line.find(wanted) == std::string::npos) continue;
        std::istringstream words(line);
        std::string id;
        // The window id is the first word of a matching tree line.
        words >> id;
        auto g = geometry(id);
        // One xwininfo run per match; only windows whose map state is viewable are kept.
        if (g && g->viewable) found.push_back(id);
    }
    return found;
}

std::optional<std::string> DesktopSession::awaitPanel(std::chrono::seconds limit) const {
    std::optional<std::string> panel;
    // The assignment inside the condition keeps the last lookup, so an empty optional comes back
    // when no panel appears within the limit.
    eventually([&] { return (panel = findWindow("quillaby", "Quillaby")).has_value(); }, limit);
    return panel;
}

std::optional<std::string> DesktopSession::findWindow(const std::string& instance,
                                                      const std::string& klass) const {
    auto found = findWindows(instance, klass);
    if (found.empty()) return std::nullopt;
    // The first match in xwininfo's tree order.
    return found.front();
}

// Opens its own connection for each call; returns a null image when the display cannot be opened,
// XGetImage fails or pixels are not 32 bits wide.
QImage DesktopSession::grab(const QRect& area) const {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return {};
    QImage image;
    if (XImage* x = XGetImage(display, DefaultRootWindow(display), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap)) {
        // A 24-bit TrueColor screen keeps each pixel in 32 bits, blue in the lowest byte.
        if (x->bits_per_pixel == 32)
            image = QImage(reinterpret_cast<const uchar*>(x->data), area.width(), area.height(),
                           x->bytes_per_line, QImage::Format_RGB32)
                        .copy();
        // The QImage above only wrapped x->data, and copy() took its own pixels before this frees
        // them.
        XDestroyImage(x);
    }
    XCloseDisplay(display);
    return image;
}

// Converts a root point to window coordinates and tests it against the window's input shape
// rectangles; for a window whose left edge is at 336, x = 450 becomes 114.
bool DesktopSession::takesClicksAt(const std::string& window, int x, int y) const {
    if (window.rfind("0x", 0) != 0) return false;
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return false;
    // stoul in base 16 accepts the "0x" prefix checked above.
    const Window id = Window(std::stoul(window, nullptr, 16));
    int left = 0, top = 0;
    Window child = 0;
    XWindowAttributes attributes{};
    bool takes = false;
    if (XGetWindowAttributes(display, id, &attributes) &&
        XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &left, &top, &child)) {
        const int wx = x - left, wy = y - top;
        if (wx >= 0 && wy >= 0 && wx < attributes.width && wy < attributes.height) {
            int count = 0, ordering = 0;
            // When no rectangle list comes back, takes stays false.
            if (XRectangle* rects = XShapeGetRectangles(display, id, ShapeInput, &count, &ordering)) {
                for (int i = 0; i < count && !takes; ++i)
                    takes = wx >= rects[i].x && wy >= rects[i].y && wx < rects[i].x + rects[i].width &&
                            wy < rects[i].y + rects[i].height;
                XFree(rects);
            }
        }
    }
    XCloseDisplay(display);
    return takes;
}

bool DesktopSession::selectionOwned(const std::string& name) const {
    Display* display = XOpenDisplay(display_.c_str());
    if (!display) return false;
    // With False, XInternAtom creates the atom if it does not exist yet; an owner of None means
    // nobody holds the selection.
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
    XCloseDisplay(display);
    return owned;
}

std::optional<WindowGeometry> DesktopSession::geometry(const std::string& window) const {
    // Without an id xwininfo would wait for a click.
    if (window.rfind("0x", 0) != 0) return std::nullopt;
    const auto info = run({"xwininfo", "-id", window});
    if (info.status != 0) return std::nullopt;
    WindowGeometry g;
    try {
        // stoi throws on an empty field, so a missing label lands in the catch and yields nothing.
        g.x = std::stoi(field(info.out, "Absolute upper-left X:"));
        g.y = std::stoi(field(info.out, "Absolute upper-left Y:"));
        g.width = std::stoi(field(info.out, "Width:"));
        g.height = std::stoi(field(info.out, "Height:"));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Only the exact state "IsViewable" counts; "IsUnmapped" and "IsUnviewable" give false.
    g.viewable = field(info.out, "Map State:") == "IsViewable";
    g.overrideRedirect = field(info.out, "Override Redirect State:") == "yes";
    return g;
}

std::string DesktopSession::property(const std::string& window, const std::string& name) const {
    // Returns xprop's raw output; its exit status is not checked.
    return run({"xprop", "-id", window, name}).out;
}

// Probes by trying a grab: AlreadyGrabbed means another client holds the pointer, and a successful
// probe grab is released at once so the check leaves no grab behind.
bool DesktopSession::pointerGrabbed() const {
    Display* d = XOpenDisplay(display_.c_str());
    if (!d) return false;
    const int status = XGrabPointer(d, DefaultRootWindow(d), False, ButtonPressMask, GrabModeAsync,
                                    GrabModeAsync, 0, 0, CurrentTime);
    if (status == GrabSuccess) XUngrabPointer(d, CurrentTime);
    XCloseDisplay(d);
    return status == AlreadyGrabbed;
}

// Arguments go to xdotool unchanged; its result is ignored.
void DesktopSession::pointer(const std::vector<std::string>& args) const {
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), args.begin(), args.end());
    run(command);
}

// The condition is tested before the deadline, so one already true returns at once and a zero
// timeout still checks once; afterwards it is retried every 50ms.
bool eventually(const std::function<bool()>& condition, milliseconds timeout) {
    const auto deadline = steady_clock::now() + timeout;
    while (true) {
        if (condition()) return true;
        if (steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
}

// The condition must hold at every 100ms sample and once more at the end; a lapse between samples
// goes unseen, and a zero period checks only once.
bool throughout(const std::function<bool()>& condition, milliseconds period) {
    const auto end = steady_clock::now() + period;
    while (steady_clock::now() < end) {
        if (!condition()) return false;
        std::this_thread::sleep_for(100ms);
    }
    return condition();
}
