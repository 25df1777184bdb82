#include "shell/BundleInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

TEST(BundleInfo, ReadsTheShippedSettings) {
    TempDir dir;
    writeText(dir / "info.json",
              R"({"version": "1.2.0", "updateFeed": "https://example.org/feed.xml", "website": "example.org",
                  "support": "help@example.org"})");
    const auto info = BundleInfo::load(dir / "info.json");
    EXPECT_EQ(info.version, "1.2.0");
    EXPECT_EQ(info.updateFeed, "https://example.org/feed.xml");
    EXPECT_EQ(info.website, "example.org");
    EXPECT_EQ(info.support, "help@example.org");
}

TEST(BundleInfo, MissingOrMalformedSettingsAreEmpty) {
    TempDir dir;
    writeText(dir / "odd.json", R"({"updateFeed": 12, "website": "example.org"})");
    writeText(dir / "broken.json", "{not json");
    const auto odd = BundleInfo::load(dir / "odd.json");
    EXPECT_EQ(odd.updateFeed, "");
    EXPECT_EQ(odd.website, "example.org");
    EXPECT_EQ(BundleInfo::load(dir / "broken.json").website, "");
    EXPECT_EQ(BundleInfo::load(dir / "absent.json").website, "");
}

TEST(BundleInfo, TheStagedBundleHasNoUpdateFeed) {
    const auto info = BundleInfo::load(stage() / "lib/quillaby/Resources/info.json");
    EXPECT_EQ(info.updateFeed, "");
    EXPECT_FALSE(info.website.empty());
}
