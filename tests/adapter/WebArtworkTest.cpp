#include "WebArtwork.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace tunebridge;
using namespace std::chrono_literals;

namespace {
// A web server on 127.0.0.1 for the fetches of one test: each path answers with a fixed reply (the
// raw bytes of the status line, headers and body), optionally after a pause. It serves at most 40
// connections and stops with the test.
class LocalServer {
public:
    struct Reply {
        std::string head; // status line and headers, without the blank line
        std::string body;
        std::chrono::milliseconds pause{0};
    };

    explicit LocalServer(std::map<std::string, Reply> replies) : replies_(std::move(replies)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        socklen_t length = sizeof address;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~LocalServer() {
        stopping_ = true;
        thread_.join();
        for (auto& t : connections_)
            t.join();
        close(listener_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int requests(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }
    std::string lastRequest() {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    void serve() {
        for (int served = 0; served < 40 && !stopping_;) {
            pollfd fd{listener_, POLLIN, 0};
            if (poll(&fd, 1, 50) <= 0) continue;
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            ++served;
            connections_.emplace_back([this, client] { answer(client); });
        }
    }
    void answer(int client) {
        std::string request;
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd fd{client, POLLIN, 0};
            if (poll(&fd, 1, 2000) <= 0) break;
            ssize_t n = read(client, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, size_t(n));
        }
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        Reply reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0", "", 0ms};
        {
            std::lock_guard lock(mutex_);
            ++counts_[path];
            last_ = request;
            if (auto it = replies_.find(path); it != replies_.end()) reply = it->second;
        }
        // A pause is cut short when the test ends.
        for (auto waited = 0ms; waited < reply.pause && !stopping_; waited += 10ms)
            std::this_thread::sleep_for(10ms);
        const std::string bytes = reply.head + "\r\nConnection: close\r\n\r\n" + reply.body;
        for (size_t sent = 0; sent < bytes.size() && !stopping_;) {
            ssize_t n = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += size_t(n);
        }
        close(client);
    }

    std::map<std::string, Reply> replies_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::string last_;
};

// A few bytes that start like a PNG file; the adapter passes them on without decoding them.
const std::string picture = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'p');

std::string imageHead(size_t length) {
    return "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + std::to_string(length);
}

// Asks until the fetch is over, then once more for its result.
Artwork fetched(WebArtwork& web, const std::string& url) {
    web.load(url);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (web.fetching() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    return web.load(url);
}
} // namespace

TEST(WebArtwork, HandlesOnlyWebAddresses) {
    for (auto [url, web] : {std::pair{"https://i.scdn.co/image/ab67", true},
                            {"HTTP://example.org/a.png", true},
                            {"file:///tmp/a.png", false},
                            {"data:image/png;base64,AAAA", false},
                            {"ftp://example.org/a.png", false}})
        EXPECT_EQ(WebArtwork::handles(url), web) << url;
}

TEST(WebArtwork, AnImageIsFetchedOnceForItsAddressWithAPlainGet) {
    LocalServer server({{"/cover.png", {imageHead(picture.size()), picture}}});
    WebArtwork web;
    EXPECT_FALSE(web.load(server.url("/cover.png")).bytes) << "nothing until the fetch is done";
    const Artwork art = fetched(web, server.url("/cover.png"));
    ASSERT_TRUE(art.bytes);
    EXPECT_EQ(*art.bytes, picture);
    EXPECT_EQ(art.size, picture.size());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(*web.load(server.url("/cover.png")).bytes, picture);
    EXPECT_EQ(server.requests("/cover.png"), 1);
    const std::string request = server.lastRequest();
    EXPECT_EQ(request.rfind("GET /cover.png HTTP/1.1\r\n", 0), 0u) << request;
    for (const char* header : {"Cookie", "Referer", "Authorization", "User-Agent"})
        EXPECT_EQ(request.find(header), std::string::npos) << header;
}

TEST(WebArtwork, AnythingButAnImageInTimeAndWithinTheLimitIsNoArtwork) {
    const std::string big(5000, 'b');
    LocalServer server({
        {"/slow.png", {imageHead(picture.size()), picture, 3000ms}},
        {"/announced-huge.png", {imageHead(10'000'000), ""}},
        {"/growing.png", {"HTTP/1.1 200 OK\r\nContent-Type: image/png", big}},
        {"/page.html", {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 6", "<html>"}},
        {"/missing.png", {"HTTP/1.1 404 Not Found\r\nContent-Type: image/png\r\nContent-Length: 3", "nop"}},
        {"/to-ftp.png", {"HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/cover.png\r\nContent-Length: 0", ""}},
        {"/to-cover.png", {"HTTP/1.1 302 Found\r\nLocation: /cover.png\r\nContent-Length: 0", ""}},
        {"/cover.png", {imageHead(picture.size()), picture}},
    });
    WebArtwork web({.timeoutMs = 600, .connectTimeoutMs = 600, .maxBytes = 4000});
    for (const char* path : {"/slow.png", "/announced-huge.png", "/growing.png", "/page.html", "/missing.png",
                             "/to-ftp.png"}) {
        const auto started = std::chrono::steady_clock::now();
        const Artwork art = fetched(web, server.url(path));
        EXPECT_FALSE(art.bytes) << path;
        EXPECT_EQ(art.size, 0u) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << path;
    }
    // A redirect within the same scheme is followed.
    const Artwork art = fetched(web, server.url("/to-cover.png"));
    ASSERT_TRUE(art.bytes);
    EXPECT_EQ(*art.bytes, picture);
}

TEST(WebArtwork, AnotherAddressAbandonsTheFetchUnderWay) {
    LocalServer server({{"/slow.png", {imageHead(picture.size()), picture, 3000ms}},
                        {"/cover.png", {imageHead(picture.size()), picture}}});
    WebArtwork web;
    web.load(server.url("/slow.png"));
    const Artwork art = fetched(web, server.url("/cover.png"));
    ASSERT_TRUE(art.bytes);
    EXPECT_EQ(*art.bytes, picture);
    EXPECT_FALSE(web.load(server.url("/slow.png")).bytes) << "the earlier address is fetched anew";
}
