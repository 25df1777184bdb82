#include "ArtworkLoader.h"

#include "core/Ascii.h"
#include "core/Base64.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tunebridge {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The local path of a file URL, or none for another host or a path that cannot be a file name.
std::optional<std::string> filePath(std::string_view url) {
    std::string_view rest = url.substr(7); // after "file://"
    size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view host = rest.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    std::string_view path = rest.substr(slash);
    path = path.substr(0, path.find_first_of("?#"));
    std::string decoded = percentDecode(path);
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    return decoded;
}

Artwork withBytes(std::string bytes) {
    Artwork art;
    art.size = bytes.size();
    if (art.size <= artworkLimit) art.bytes = std::make_shared<const std::string>(std::move(bytes));
    return art;
}

} // namespace

Artwork ArtworkLoader::load(const std::string& url) {
    if (ascii::startsWithNoCase(url, "file://")) {
        auto path = filePath(url);
        if (!path) return {};
        if (url != lastUrl_) lastStamp_.reset();
        lastUrl_ = url;
        return loadFile(*path);
    }
    if (WebArtwork::handles(url)) return web_.load(url);
    if (ascii::startsWithNoCase(url, "data:")) {
        if (url == lastUrl_ && !lastStamp_) return last_;
        lastUrl_ = url;
        lastStamp_.reset();
        last_ = fromData(url);
        return last_;
    }
    return {};
}

Artwork ArtworkLoader::loadFile(const std::string& path) {
    // Non-blocking open: opening a FIFO for reading must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        lastStamp_.reset();
        return {};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        lastStamp_.reset();
        return {};
    }
    FileStamp stamp{st.st_dev,          st.st_ino,         st.st_size,        st.st_mtim.tv_sec,
                    st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
    if (lastStamp_ && *lastStamp_ == stamp) {
        ::close(fd);
        return last_;
    }
    Artwork art;
    art.size = static_cast<std::uint64_t>(st.st_size);
    if (art.size >= 1 && art.size <= artworkLimit) {
        // Read one byte past the limit to notice a file that grew since it was measured.
        std::string bytes(artworkLimit + 1, '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        bytes.resize(got);
        art = withBytes(std::move(bytes));
    }
    ::close(fd);
    lastStamp_ = stamp;
    last_ = art;
    return art;
}

Artwork ArtworkLoader::fromData(const std::string& url) {
    size_t comma = url.find(',');
    if (comma == std::string::npos) return {};
    std::string_view header = std::string_view(url).substr(5, comma - 5);
    std::string payload = percentDecode(std::string_view(url).substr(comma + 1));
    constexpr std::string_view base64Marker = ";base64";
    bool isBase64 = header.size() >= base64Marker.size() &&
                    ascii::startsWithNoCase(header.substr(header.size() - base64Marker.size()), base64Marker);
    if (!isBase64) return withBytes(std::move(payload));
    std::string compact;
    compact.reserve(payload.size() + 3);
    for (char c : payload)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f') compact += c;
    // Some players leave out the padding.
    while (compact.size() % 4 == 2 || compact.size() % 4 == 3)
        compact += '=';
    auto bytes = base64::decode(compact);
    if (!bytes) return {};
    return withBytes(std::move(*bytes));
}

} // namespace tunebridge
