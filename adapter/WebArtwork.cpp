#include "WebArtwork.h"
#include "core/Ascii.h"

#include <atomic>
#include <cctype>
#include <curl/curl.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace tunebridge {

struct WebArtwork::Fetch {
    std::string url;
    Limits limits;
    std::atomic<bool> abandoned{false};
    std::atomic<bool> done{false};
    std::mutex mutex;
    Artwork artwork; // under mutex, once done
    std::string body;
};

namespace {

size_t received(char* data, size_t size, size_t count, void* user) {
    auto* fetch = static_cast<WebArtwork::Fetch*>(user);
    const size_t n = size * count;
    // Answering with fewer bytes than given ends the transfer.
    if (fetch->body.size() + n > fetch->limits.maxBytes) return 0;
    fetch->body.append(data, n);
    return n;
}

int progressed(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<WebArtwork::Fetch*>(user)->abandoned ? 1 : 0;
}

Artwork run(WebArtwork::Fetch& fetch) {
    CURL* curl = curl_easy_init();
    if (!curl) return {};
    const char* scheme = ascii::startsWithNoCase(fetch.url, "https://") ? "https" : "http";
    curl_easy_setopt(curl, CURLOPT_URL, fetch.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, scheme);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, scheme);
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, fetch.limits.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, fetch.limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(fetch.limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, received);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &fetch);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progressed);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &fetch);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    const bool image = type && ascii::startsWithNoCase(type, "image/");
    curl_easy_cleanup(curl);
    if (result != CURLE_OK || status < 200 || status >= 300 || !image || fetch.body.empty()) return {};
    Artwork art;
    art.size = fetch.body.size();
    art.bytes = std::make_shared<const std::string>(std::move(fetch.body));
    return art;
}

} // namespace

WebArtwork::WebArtwork() : WebArtwork(Limits{}) {}

WebArtwork::WebArtwork(Limits limits) : limits_(limits) {
    static std::once_flag global;
    std::call_once(global, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebArtwork::~WebArtwork() {
    if (current_) current_->abandoned = true;
}

bool WebArtwork::handles(std::string_view url) {
    return ascii::startsWithNoCase(url, "http://") || ascii::startsWithNoCase(url, "https://");
}

bool WebArtwork::fetching() const {
    return current_ && !current_->done;
}

Artwork WebArtwork::load(const std::string& url) {
    if (current_ && current_->url == url) {
        if (!current_->done) return {};
        std::lock_guard lock(current_->mutex);
        return current_->artwork;
    }
    if (current_) current_->abandoned = true;
    auto fetch = std::make_shared<Fetch>();
    fetch->url = url;
    fetch->limits = limits_;
    current_ = fetch;
    try {
        // The thread keeps its fetch alive; an abandoned one ends at its next progress report.
        std::thread([fetch] {
            Artwork art = run(*fetch);
            {
                std::lock_guard lock(fetch->mutex);
                fetch->artwork = std::move(art);
            }
            fetch->done = true;
        }).detach();
    } catch (const std::system_error&) {
        fetch->done = true;
    }
    return {};
}

} // namespace tunebridge
