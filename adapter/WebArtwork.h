#pragma once
#include "Reading.h"

#include <memory>
#include <string>
#include <string_view>

namespace tunebridge {

// Artwork that a player names by a web address (http:// or https://), as streaming players do. The
// first request for an address starts one fetch on a thread of its own and answers "no artwork" until
// it is done; from then on every request for that address answers with what it brought, without
// fetching again, until another address is asked for (the old fetch is then abandoned).
//
// A fetch sends one plain GET and nothing else (no cookies, no referrer, no credentials), follows at
// most a few redirects and only to the address's own scheme, gives up after a short time, refuses an
// answer whose announced length is over the artwork limit and stops reading one that grows past it.
// Anything but a successful answer with an image type is no artwork.
class WebArtwork {
public:
    struct Limits {
        long timeoutMs = 5000;
        long connectTimeoutMs = 3000;
        std::uint64_t maxBytes = artworkLimit;
    };
    WebArtwork();
    explicit WebArtwork(Limits limits);
    ~WebArtwork();
    WebArtwork(const WebArtwork&) = delete;
    WebArtwork& operator=(const WebArtwork&) = delete;

    static bool handles(std::string_view url);
    Artwork load(const std::string& url);
    // A fetch is under way.
    bool fetching() const;

    struct Fetch;

private:
    Limits limits_;
    std::shared_ptr<Fetch> current_;
};

} // namespace tunebridge
