#pragma once
#include "Reading.h"
#include "WebArtwork.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace tunebridge {

// Reads the artwork that a player names by URL: a local file (file://), bytes inline (data:) or a
// web address (http://, https://, fetched in the background by WebArtwork). Other schemes give no
// artwork. Only regular files are read, never more than the limit, so a
// directory, a device or a FIFO cannot block or flood the adapter; a file over the limit still
// reports its true size. The last artwork is kept and reused while the URL and the file stay the same.
class ArtworkLoader {
public:
    Artwork load(const std::string& url);

private:
    struct FileStamp {
        dev_t device;
        ino_t inode;
        off_t size;
        long long mtimeSec, mtimeNsec, ctimeSec, ctimeNsec;
        bool operator==(const FileStamp&) const = default;
    };
    Artwork loadFile(const std::string& path);
    static Artwork fromData(const std::string& url);

    WebArtwork web_;
    std::string lastUrl_;
    std::optional<FileStamp> lastStamp_;
    Artwork last_;
};

} // namespace tunebridge
