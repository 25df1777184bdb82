#pragma once
#include "core/Pasteboard.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// The general pasteboard over the X11 CLIPBOARD selection, which X11 and XWayland applications copy
// to. A worker thread with a connection of its own hears of every new owner through XFixes, asks the
// owner for its targets and then for the content the history can use (file URLs, else text, else a
// picture), each read bounded in size and by a 2 s deadline, and only then raises the change count.
// A newer owner abandons the read under way; an owner that never answers costs the worker 2 s and
// the main thread nothing. So `changeCount()` is a read of a counter, and the content reads answer
// from what the worker already holds.
//
// Content that declares one of `neverRead` (marker types of concealed or transient data), or the
// password-manager hint `x-kde-passwordManagerHint` = "secret" (then reported as the concealed
// marker), is counted with its types only: its data is never fetched.
//
// Writes go through Qt's clipboard, which serves the content from the main thread as long as this
// process owns the selection; they carry a private marker target, so the worker does not count them a
// second time. A write counts once at once, and the reads that follow answer what was written (a copy
// of a colour code is then recorded by the history like any other). Without a display (or without
// XFixes) nothing the worker would read is ever counted.
class X11Clipboard : public Pasteboard {
public:
    // How long an owner may take to answer one request.
    static constexpr double answerTimeout = 2.0;
    // Texts longer than this are cut before they are kept (far beyond what the history keeps).
    static constexpr std::size_t textLimit = 8 << 20;
    // The concealed marker that the password-manager hint stands for.
    static constexpr const char* concealedType = "org.nspasteboard.ConcealedType";
    // The target this process adds to what it writes.
    static constexpr const char* ownMarker = "application/x-quillaby-own-copy";

    // `display` is an X display name; empty means $DISPLAY.
    explicit X11Clipboard(std::set<std::string> neverRead = pasteboardSecretTypes(),
                          const std::string& display = {});
    ~X11Clipboard() override;
    X11Clipboard(const X11Clipboard&) = delete;
    X11Clipboard& operator=(const X11Clipboard&) = delete;

    long changeCount() override;
    std::set<std::string> types() override;
    std::vector<std::string> filePaths() override;
    std::optional<std::string> string() override;
    std::optional<PasteboardPicture> picture() override;

    void clearContents() override;
    void writeString(const std::string& text) override;
    void writePicture(const std::string& png) override;
    void writeFiles(const std::vector<std::string>& paths) override;

    struct Content {
        std::set<std::string> types;
        std::vector<std::string> paths;
        std::optional<std::string> text;
        std::optional<PasteboardPicture> picture;
    };

private:
    class Reader;
    // A new content and one more change: a copy the worker read, or one this process wrote.
    void publish(Content content);

    std::unique_ptr<Reader> reader_;
    std::mutex mutex_;
    long count_ = 0;
    std::shared_ptr<const Content> latest_ = std::make_shared<Content>();
    // What the last changeCount() saw; the content reads answer from it.
    std::shared_ptr<const Content> held_ = latest_;
};
