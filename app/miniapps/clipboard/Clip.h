#pragma once
#include "core/Uuid.h"
#include "core/Value.h"

#include <optional>
#include <string>
#include <vector>

// One entry of the clipboard history: a text, a picture (kept as a PNG file in the clips folder) or
// one or more files (kept as their paths, one per line).
struct Clip {
    enum class Kind { text, image, files };

    Uuid id = Uuid::random();
    Kind kind = Kind::text;
    // text: the copied text; files: the absolute paths joined by "\n"; image: empty.
    std::string text;
    // image: the PNG's name in the clips folder, the id's upper-case text and ".png"; else empty.
    std::string imageFile;
    // The display name of the application in front when the copy was seen; may be empty.
    std::string app;
    Date date = Date::now();

    bool operator==(const Clip&) const = default;

    // The one line a row shows: "Image", the file name or "3 files: a, b, c", or the text trimmed
    // with its line breaks shown as " ⏎ ".
    std::string preview() const;
    // The paths of a files entry, empty pieces left out.
    std::vector<std::string> paths() const;

    static std::string imageFileName(const Uuid& id) { return id.string() + ".png"; }
};

std::string kindName(Clip::Kind kind);
std::optional<Clip::Kind> kindNamed(const std::string& name);

// The history as stored in clipboard.json: a compact JSON array, newest first, dates as seconds since
// 2001 with fraction. A files entry whose paths are not all UTF-8 also holds them as a list of file
// URIs in `fileUrisMember`, which a reader prefers to "text" when it reads well.
std::string encodeClips(const std::vector<Clip>& clips);
inline constexpr const char* fileUrisMember = "fileURIs";
// The whole list, or nothing when any member of any entry is missing or malformed.
std::optional<std::vector<Clip>> decodeClips(const std::string& json);
