#pragma once
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A picture on the pasteboard: how many bytes of picture data were offered, and the picture decoded
// and encoded again as PNG. `png` is absent when the data could not be decoded, and also when it was
// too large to be worth reading (`pasteboardPictureLimit` or more), in which case `bytes` is at least
// that large.
struct PasteboardPicture {
    std::size_t bytes = 0;
    std::optional<std::string> png;
};

// Picture data this large or larger is never read in full.
inline constexpr std::size_t pasteboardPictureLimit = 12'000'000;

// The marker types that say a content is concealed (a password), transient or made by a program, and
// so must never be recorded.
const std::set<std::string>& pasteboardSecretTypes();

// The desktop's general pasteboard (clipboard). Main thread only. The reads describe the content as
// of the last `changeCount()` call, so a caller that reads the count and then the content sees one
// consistent copy even while new ones arrive.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Rises for every new content; only comparisons of two values mean anything. Cheap: it involves
    // no other program.
    virtual long changeCount() = 0;
    // The content's declared types (MIME types and marker types).
    virtual std::set<std::string> types() = 0;
    // The absolute paths of the file URLs offered, in their order; empty when none.
    virtual std::vector<std::string> filePaths() = 0;
    // The plain text offered, as UTF-8.
    virtual std::optional<std::string> string() = 0;
    // The picture offered (PNG first, else TIFF, else another picture format).
    virtual std::optional<PasteboardPicture> picture() = 0;

    // Each write replaces the whole content and raises the change count before it returns.
    virtual void clearContents() = 0;
    virtual void writeString(const std::string& text) = 0;
    virtual void writePicture(const std::string& png) = 0;
    virtual void writeFiles(const std::vector<std::string>& paths) = 0;
};
