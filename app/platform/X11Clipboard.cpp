#include "X11Clipboard.h"
#include "X11Connections.h"
#include "X11Fixes.h"

#include "core/FileUri.h"
#include "core/UnicodeText.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <vector>
// Xlib's macros come last: they clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {
using Clock = std::chrono::steady_clock;

// The paths of the file: URLs in a text/uri-list (or the URL lines of GNOME's copied-files form), as
// the file system's bytes; comments, other schemes, other hosts, malformed lines and URLs that hide a
// NUL are left out.
std::vector<std::string> fileURLPaths(const std::string& list) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (auto path = file_uri::pathOf(line)) paths.push_back(std::move(*path));
    }
    return paths;
}

// The picture decoded and encoded again as PNG, or nothing when it cannot be decoded.
std::optional<std::string> asPNG(const std::string& data, const QByteArray& format) {
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size()),
                            format.constData()) &&
        !image.loadFromData(reinterpret_cast<const uchar*>(data.data()), int(data.size())))
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) return std::nullopt;
    return png.toStdString();
}
} // namespace

// The worker: its own connection, its own thread, and a pipe that wakes it to stop.
class X11Clipboard::Reader {
public:
    Reader(X11Clipboard& owner, std::set<std::string> neverRead, const std::string& displayName)
        : owner_(owner), neverRead_(std::move(neverRead)) {
        display_ =
            openDisplayWithFixes(displayName.empty() ? nullptr : displayName.c_str(), &fixesEventBase_);
        if (!display_) return;
        if (pipe2(wake_, O_CLOEXEC)) {
            closeX11Display(display_);
            display_ = nullptr;
            return;
        }
        clipboard_ = atom("CLIPBOARD");
        targets_ = atom("TARGETS");
        incr_ = atom("INCR");
        property_ = atom("QUILLABY_CLIPBOARD");
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
        XSelectInput(display_, window_, PropertyChangeMask);
        XFixesSelectSelectionInput(display_, DefaultRootWindow(display_), clipboard_,
                                   XFixesSetSelectionOwnerNotifyMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }

    ~Reader() {
        if (!display_) return;
        stopping_ = true;
        const char byte = 0;
        [[maybe_unused]] auto n = write(wake_[1], &byte, 1);
        thread_.join();
        close(wake_[0]);
        close(wake_[1]);
        if (!x11LostDisplay(display_)) XDestroyWindow(display_, window_);
        closeX11Display(display_);
    }

private:
    // What a wait ended with.
    enum class Wait { event, newOwner, timedOut, stopped };
    // How one read ended.
    enum class Read { ok, refused, tooLarge, abandoned };

    Atom atom(const char* name) { return XInternAtom(display_, name, False); }

    std::string nameOf(Atom a) {
        char* name = XGetAtomName(display_, a);
        std::string s = name ? name : "";
        if (name) XFree(name);
        return s;
    }

    void run() {
        while (!stopping_) {
            if (!newOwner_) {
                if (waitFor([](const XEvent&) { return false; }, std::nullopt) == Wait::stopped) return;
                continue;
            }
            const Time time = *newOwner_;
            newOwner_.reset();
            if (auto content = readContent(time)) owner_.publish(std::move(*content));
        }
    }

    // Processes events until one satisfies `match` (left in `event_`), a new owner appears, the
    // deadline passes or the reader stops.
    template <class Match> Wait waitFor(Match match, std::optional<Clock::time_point> deadline) {
        while (true) {
            while (XPending(display_)) {
                XNextEvent(display_, &event_);
                if (event_.type == fixesEventBase_ + XFixesSelectionNotify) {
                    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event_);
                    // A selection given up, with no new owner, holds nothing worth recording.
                    if (notify.owner == None) continue;
                    newOwner_ = notify.selection_timestamp;
                    return Wait::newOwner;
                }
                if (match(event_)) return Wait::event;
            }
            // A lost server ends the worker: every read under way is abandoned.
            if (stopping_ || x11LostDisplay(display_)) return Wait::stopped;
            int timeout = -1;
            if (deadline) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now());
                if (left.count() <= 0) return Wait::timedOut;
                timeout = int(left.count()) + 1;
            }
            pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_[0], POLLIN, 0}};
            poll(fds, 2, timeout);
            if (fds[1].revents) return Wait::stopped;
        }
    }

    static Clock::time_point deadline() {
        return Clock::now() + std::chrono::milliseconds(int(answerTimeout * 1000));
    }

    // Asks the owner for `target` and collects the answer, INCR transfers included, up to `limit`
    // bytes. `size` is the answer's size, or for one refused as too large, the size announced. With
    // `cut`, a longer answer is not refused but cut to its first `limit` bytes.
    Read request(Time time, Atom target, std::size_t limit, std::string& data, std::size_t& size,
                 bool cut = false) {
        data.clear();
        size = 0;
        XDeleteProperty(display_, window_, property_);
        XConvertSelection(display_, clipboard_, target, property_, window_, time);
        XFlush(display_);
        auto answered = [&](const XEvent& e) {
            return e.type == SelectionNotify && e.xselection.requestor == window_ &&
                   e.xselection.selection == clipboard_ && e.xselection.target == target &&
                   e.xselection.time == time;
        };
        if (waitFor(answered, deadline()) != Wait::event) return Read::abandoned;
        if (event_.xselection.property == None) return Read::refused;

        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        // A first look of length zero tells the type and the size without moving the data.
        if (XGetWindowProperty(display_, window_, property_, 0, 0, False, AnyPropertyType, &type, &format,
                               &count, &after, &bytes) != Success)
            return Read::refused;
        if (bytes) XFree(bytes);
        if (type == incr_) return readIncrementally(limit, data, size, cut);
        size = after;
        if (size >= limit && !cut) {
            XDeleteProperty(display_, window_, property_);
            return Read::tooLarge;
        }
        if (!take(data, limit)) return Read::refused;
        size = data.size();
        return Read::ok;
    }

    // Moves the property (its first `limit` bytes at most) into `data`, appending, and deletes it;
    // 32-bit items arrive as longs.
    bool take(std::string& data, std::size_t limit = pasteboardPictureLimit) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* bytes = nullptr;
        if (XGetWindowProperty(display_, window_, property_, 0, long(limit + 3) / 4, True, AnyPropertyType,
                               &type, &format, &count, &after, &bytes) != Success)
            return false;
        if (bytes && format == 8) data.append(reinterpret_cast<const char*>(bytes), count);
        if (bytes && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(bytes);
            for (unsigned long i = 0; i < count; ++i) {
                const auto value = std::uint32_t(items[i]);
                data.append(reinterpret_cast<const char*>(&value), 4);
            }
        }
        if (bytes) XFree(bytes);
        return true;
    }

    Read readIncrementally(std::size_t limit, std::string& data, std::size_t& size, bool cut) {
        // The INCR property holds a lower bound of the size.
        std::string announced;
        take(announced);
        if (announced.size() >= 4) size = *reinterpret_cast<const std::uint32_t*>(announced.data());
        // The owner gives up by itself after its own wait.
        if (size >= limit && !cut) return Read::tooLarge;
        auto chunk = [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.window == window_ &&
                   e.xproperty.atom == property_ && e.xproperty.state == PropertyNewValue;
        };
        while (true) {
            if (waitFor(chunk, deadline()) != Wait::event) return Read::abandoned;
            const std::size_t before = data.size();
            if (!take(data)) return Read::refused;
            if (data.size() == before) break; // a chunk of length zero ends the transfer
            if (data.size() >= limit) {
                size = data.size();
                if (cut) {
                    data.resize(limit);
                    return Read::ok;
                }
                data.clear();
                // Stop listening; the owner's next chunk lands on a property nobody reads.
                return Read::tooLarge;
            }
        }
        size = data.size();
        return Read::ok;
    }

    // Reads what a new owner offers, or nothing when a newer owner came, the owner did not answer in
    // time, or the content is this process's own.
    std::optional<Content> readContent(Time time) {
        std::string data;
        std::size_t size = 0;
        if (request(time, targets_, 1 << 20, data, size) != Read::ok) return std::nullopt;
        std::vector<std::string> offered;
        std::set<std::string> plumbing = {"TARGETS", "MULTIPLE", "TIMESTAMP", "SAVE_TARGETS"};
        Content content;
        for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
            const auto a = *reinterpret_cast<const std::uint32_t*>(data.data() + i);
            if (a == None) continue;
            std::string name = nameOf(a);
            if (name == ownMarker) return std::nullopt;
            if (name.empty() || plumbing.count(name)) continue;
            offered.push_back(name);
            content.types.insert(name);
        }
        auto offers = [&](const std::string& t) { return content.types.count(t) > 0; };
        for (const auto& t : content.types)
            if (neverRead_.count(t)) return content;
        if (offers("x-kde-passwordManagerHint")) {
            const auto r = request(time, atom("x-kde-passwordManagerHint"), 256, data, size);
            if (r == Read::abandoned) return std::nullopt;
            if (r == Read::ok && data == "secret") {
                content.types.insert(concealedType);
                return content;
            }
        }

        // Files first: a file manager's copy also offers the names as text.
        for (const char* list : {"text/uri-list", "x-special/gnome-copied-files"}) {
            if (!offers(list)) continue;
            const auto r = request(time, atom(list), 1 << 20, data, size);
            if (r == Read::abandoned) return std::nullopt;
            if (r == Read::ok) content.paths = fileURLPaths(data);
            if (!content.paths.empty()) return content;
        }
        for (const char* target : {"UTF8_STRING", "text/plain;charset=utf-8", "text/plain", "STRING"}) {
            if (!offers(target)) continue;
            // A longer text is cut: the history keeps far less of it anyway.
            const auto r = request(time, atom(target), textLimit, data, size, /*cut*/ true);
            if (r == Read::abandoned) return std::nullopt;
            if (r != Read::ok) continue;
            if (std::string(target) == "STRING") // ISO Latin-1 by the convention of that target
                data = QString::fromLatin1(data.data(), qsizetype(data.size())).toStdString();
            content.text = unicode::validUtf8(data);
            break;
        }
        // A picture only matters when there is no text to record.
        if (content.text && !unicode::trimmed(*content.text).empty()) return content;
        std::string pictureType;
        for (const char* t : {"image/png", "image/tiff"})
            if (pictureType.empty() && offers(t)) pictureType = t;
        if (pictureType.empty()) {
            const auto decodable = QImageReader::supportedMimeTypes();
            for (const auto& t : offered)
                if (t.rfind("image/", 0) == 0 && decodable.contains(QByteArray::fromStdString(t))) {
                    pictureType = t;
                    break;
                }
        }
        if (pictureType.empty()) return content;
        const auto r = request(time, atom(pictureType.c_str()), pasteboardPictureLimit, data, size);
        if (r == Read::abandoned) return std::nullopt;
        if (r == Read::tooLarge)
            content.picture = PasteboardPicture{std::max(size, pasteboardPictureLimit), {}};
        if (r == Read::ok) {
            const auto format = QByteArray::fromStdString(pictureType.substr(6)).toUpper();
            content.picture = PasteboardPicture{size, asPNG(data, format)};
        }
        return content;
    }

    X11Clipboard& owner_;
    const std::set<std::string> neverRead_;
    Display* display_ = nullptr;
    int fixesEventBase_ = 0;
    Window window_ = 0;
    Atom clipboard_ = 0, targets_ = 0, incr_ = 0, property_ = 0;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_ = false;
    std::optional<Time> newOwner_;
    XEvent event_{};
    std::thread thread_;
};

X11Clipboard::X11Clipboard(std::set<std::string> neverRead, const std::string& display)
    : reader_(std::make_unique<Reader>(*this, std::move(neverRead), display)) {}

X11Clipboard::~X11Clipboard() {
    reader_.reset();
}

void X11Clipboard::publish(Content content) {
    auto shared = std::make_shared<const Content>(std::move(content));
    std::lock_guard lock(mutex_);
    latest_ = std::move(shared);
    ++count_;
}

long X11Clipboard::changeCount() {
    std::lock_guard lock(mutex_);
    held_ = latest_;
    return count_;
}

std::set<std::string> X11Clipboard::types() {
    return held_->types;
}

std::vector<std::string> X11Clipboard::filePaths() {
    return held_->paths;
}

std::optional<std::string> X11Clipboard::string() {
    return held_->text;
}

std::optional<PasteboardPicture> X11Clipboard::picture() {
    return held_->picture;
}

void X11Clipboard::clearContents() {
    if (auto* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    publish({});
}

namespace {
QMimeData* ownMimeData() {
    auto* mime = new QMimeData;
    mime->setData(X11Clipboard::ownMarker, "1");
    return mime;
}
} // namespace

void X11Clipboard::writeString(const std::string& text) {
    auto* mime = ownMimeData();
    mime->setText(QString::fromStdString(text));
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(mime);
    else
        delete mime;
    publish({{"text/plain"}, {}, text, {}});
}

void X11Clipboard::writePicture(const std::string& png) {
    auto* mime = ownMimeData();
    mime->setData("image/png", QByteArray::fromStdString(png));
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(mime);
    else
        delete mime;
    publish({{"image/png"}, {}, {}, PasteboardPicture{png.size(), png}});
}

void X11Clipboard::writeFiles(const std::vector<std::string>& paths) {
    auto* mime = ownMimeData();
    // Made from the paths' bytes, so that a name that is not UTF-8 still names its file.
    QByteArray list, gnome = "copy";
    for (const auto& p : paths) {
        const QByteArray uri = QByteArray::fromStdString(file_uri::uriOf(p));
        list += uri + "\r\n";
        gnome += "\n" + uri;
    }
    mime->setData("text/uri-list", list);
    mime->setData("x-special/gnome-copied-files", gnome);
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(mime);
    else
        delete mime;
    publish({{"text/uri-list", "x-special/gnome-copied-files"}, paths, {}, {}});
}
