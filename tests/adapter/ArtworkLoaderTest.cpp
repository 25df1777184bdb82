#include "ArtworkLoader.h"
#include "Harness.h"
#include "core/Base64.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tunebridge;
using adapter_harness::fileUrl;
using adapter_harness::makeArtwork;
using testing_support::TempDir;

TEST(ArtworkLoader, ReadsLocalFilesUpToTheLimit) {
    TempDir dir;
    struct Case {
        size_t size;
        bool loaded;
    } cases[] = {{1, true}, {200'000, true}, {3'999'999, true}, {4'000'000, false}, {6'000'000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto path = dir / ("cover-" + std::to_string(c.size) + ".png");
        std::string bytes = makeArtwork(path, c.size);
        ArtworkLoader loader;
        Artwork art = loader.load(fileUrl(path));
        EXPECT_EQ(art.size, c.size);
        ASSERT_EQ(art.bytes != nullptr, c.loaded);
        if (c.loaded) {
            EXPECT_TRUE(*art.bytes == bytes);
        }
    }
}

TEST(ArtworkLoader, NamesThatAreNotReadableRegularFilesGiveNoArtwork) {
    TempDir dir;
    testing_support::writeText(dir / "empty.png", "");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    makeArtwork(dir / "cover.png", 100);
    const std::string urls[] = {
        fileUrl(dir / "missing.png"),
        fileUrl(dir / "empty.png"),
        fileUrl(dir / "folder"),
        fileUrl(dir / "fifo"), // opening it must not wait for a writer
        "file:///dev/zero",
        "file:///dev/null",
        "file://otherhost" + (dir / "cover.png").string(),
        "http://example.invalid/cover.png",
        (dir / "cover.png").string(),
        "file:",
        "data:image/png;base64",
        "data:image/png;base64,@@@@",
        "",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        ArtworkLoader loader;
        Artwork art = loader.load(url);
        EXPECT_EQ(art.size, 0u);
        EXPECT_EQ(art.bytes, nullptr);
    }
}

TEST(ArtworkLoader, FileUrlsArePercentDecodedAndMayNameLocalhost) {
    TempDir dir;
    std::string bytes = makeArtwork(dir / "my cover #1.png", 321);
    std::string encoded = (dir / "my%20cover%20%231.png").string();
    for (const std::string& url : {"file://" + encoded, "file://localhost" + encoded, "FILE://" + encoded}) {
        SCOPED_TRACE(url);
        ArtworkLoader loader;
        Artwork art = loader.load(url);
        ASSERT_NE(art.bytes, nullptr);
        EXPECT_TRUE(*art.bytes == bytes);
    }
}

TEST(ArtworkLoader, DataUrlsGiveTheirBytes) {
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    std::string b64 = base64::encode(bytes);
    std::string unpadded = base64::encode("ab"); // "YWI="
    unpadded.pop_back();
    struct Case {
        std::string url;
        std::string bytes;
    } cases[] = {
        {"data:image/png;base64," + b64, bytes},
        {"data:image/png;base64," + b64.substr(0, 40) + "\n " + b64.substr(40), bytes},
        {"data:;base64," + unpadded, "ab"},
        {"data:image/svg+xml,%3Csvg%2F%3E", "<svg/>"},
        {"data:,plain text", "plain text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        ArtworkLoader loader;
        Artwork art = loader.load(c.url);
        EXPECT_EQ(art.size, c.bytes.size());
        ASSERT_NE(art.bytes, nullptr);
        EXPECT_TRUE(*art.bytes == c.bytes);
    }
}

TEST(ArtworkLoader, AFileRewrittenUnderTheSameUrlIsReadAgain) {
    TempDir dir;
    auto path = dir / "cover.png";
    ArtworkLoader loader;
    makeArtwork(path, 1000);
    EXPECT_EQ(loader.load(fileUrl(path)).size, 1000u);
    EXPECT_EQ(loader.load(fileUrl(path)).size, 1000u);
    testing_support::writeText(path, "new picture");
    Artwork art = loader.load(fileUrl(path));
    ASSERT_NE(art.bytes, nullptr);
    EXPECT_EQ(*art.bytes, "new picture");
    std::filesystem::remove(path);
    EXPECT_EQ(loader.load(fileUrl(path)).size, 0u);
}
