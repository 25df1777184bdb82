#pragma once
#include "core/FrontApplication.h"
#include "core/Pasteboard.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// A pasteboard whose content the test sets, one copy at a time, and that notes what is written.
class FakePasteboard : public Pasteboard {
public:
    struct Content {
        std::set<std::string> types;
        std::vector<std::string> paths;
        std::optional<std::string> text;
        std::optional<PasteboardPicture> picture;
        bool operator==(const Content& o) const {
            return types == o.types && paths == o.paths && text == o.text &&
                   (picture
                        ? o.picture && picture->bytes == o.picture->bytes && picture->png == o.picture->png
                        : !o.picture);
        }
    };
    // Another application copied `c`.
    void copied(Content c) {
        content = std::move(c);
        ++count;
    }

    long changeCount() override {
        ++countReads;
        return count;
    }
    std::set<std::string> types() override {
        ++contentReads;
        return content.types;
    }
    std::vector<std::string> filePaths() override {
        ++contentReads;
        return content.paths;
    }
    std::optional<std::string> string() override {
        ++contentReads;
        return content.text;
    }
    std::optional<PasteboardPicture> picture() override {
        ++contentReads;
        return content.picture;
    }
    void clearContents() override { copied({}); }
    void writeString(const std::string& text) override { copied({{"text/plain"}, {}, text, {}}); }
    void writePicture(const std::string& png) override {
        copied({{"image/png"}, {}, {}, PasteboardPicture{png.size(), png}});
    }
    void writeFiles(const std::vector<std::string>& paths) override {
        copied({{"text/uri-list"}, paths, {}, {}});
    }

    Content content;
    long count = 7;
    int countReads = 0;
    int contentReads = 0;
};

class FakeFrontApplication : public FrontApplication {
public:
    std::optional<RunningApplication> front() override { return app; }
    std::optional<RunningApplication> app = RunningApplication{"org.gnome.TextEditor", "Text Editor"};
};

#include "miniapps/clipboard/Clip.h"

// An entry with a new id, dated now.
inline Clip makeClip(Clip::Kind kind, std::string text = {}, std::string imageFile = {}) {
    Clip c;
    c.kind = kind;
    c.text = std::move(text);
    c.imageFile = std::move(imageFile);
    return c;
}
