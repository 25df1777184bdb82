#include "core/FileUri.h"

#include <gtest/gtest.h>

TEST(FileUri, ReadsThePathAsTheFileSystemWouldOrNothing) {
    struct Case {
        const char* uri;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/ann/Report.pdf", "/home/ann/Report.pdf"},
        {"FILE://LocalHost/a/b%20c.png", "/a/b c.png"},
        {"file:/single/slash", "/single/slash"},
        // A name that is not UTF-8 keeps its bytes.
        {"file:///tmp/caf%E9.txt", std::string("/tmp/caf\xE9.txt")},
        {"file:///tmp/caf%c3%a9.txt", "/tmp/caf\u00E9.txt"},
        // Dot segments, written or escaped, are resolved; never above the root.
        {"file:///home/ann/%2e%2e/bob/./x", "/home/bob/x"},
        {"file:///home/ann/%2E%2E%2F%2E%2E/etc/passwd", "/etc/passwd"},
        {"file:///../../etc//passwd", "/etc/passwd"},
        {"file:///a/..", "/"},
        {"file:///a/..b/.c", "/a/..b/.c"},
        {"file:///a/b?query#part", "/a/b"},
        // A NUL would make C calls read a shorter path than the one copied.
        {"file:///etc/passwd%00.png", std::nullopt},
        {"file:///a/%2", std::nullopt},
        {"file:///a/%zz", std::nullopt},
        {"file://remote-host/y", std::nullopt},
        {"file://localhost", std::nullopt},
        {"file:relative/path", std::nullopt},
        {"https://example.org/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        EXPECT_EQ(file_uri::pathOf(c.uri), c.path);
    }
}

TEST(FileUri, MakesAUriThatReadsBackToTheSameBytes) {
    EXPECT_EQ(file_uri::uriOf("/tmp/a b/caf\xE9 #1%.txt"), "file:///tmp/a%20b/caf%E9%20%231%25.txt");
    for (const std::string path : {"/tmp/caf\xE9.txt", "/a/new\nline", "/x/\xC3\xA9?#%", "/"})
        EXPECT_EQ(file_uri::pathOf(file_uri::uriOf(path)), path) << path;
}
