/*
 * Unit tests for small core pieces: Published change delivery, ManualQueue's simulated clock, Uuid
 * text, Base64 strictness, lenient Defaults reads, the Files helpers and NotificationCenter. Each
 * test drives its piece directly, using in-memory state or a TempDir from TestSupport.
 */
#include "core/Base64.h"
#include "core/Defaults.h"
#include "core/Files.h"
#include "core/ManualQueue.h"
#include "core/NotificationCenter.h"
#include "core/Published.h"
#include "core/Uuid.h"
#include "support/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(Published, NotifiesChangesWithTheirTransactionAndSkipsEqualValues) {
    Published<int> value(1);
    std::vector<std::pair<int, std::optional<Animation>>> seen;
    auto sub = value.subscribe([&](const int& v, const Transaction& t) { seen.push_back({v, t.animation}); });
    // Setting the value it already holds sends nothing, while force(3) below sends even though 3
    // is unchanged. That gives three deliveries: 2, 3 and 3.
    value.set(1);
    value.set(2);
    withAnimation(Animation::spring(0.36, 0.82), [&] { value.set(3); });
    value.force(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, 2);
    EXPECT_FALSE(seen[0].second);
    EXPECT_EQ(seen[1].second, Animation::spring(0.36, 0.82));
    EXPECT_FALSE(seen[2].second) << "the transaction ends with withAnimation";
    sub.cancel();
    value.set(4);
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ManualQueue, RunsDelayedBlocksInTimeOrderAndHonoursCancel) {
    ManualQueue q;
    std::vector<std::string> log;
    // Delays count from q.now(). The cancelled block at 0.3 never runs, the posted block runs at
    // the first advance ahead of the 0.2 one, and 0.5 needs a further 0.1.
    q.after(0.5, [&] { log.push_back("b@" + std::to_string(q.now())); });
    q.after(0.2, [&] { log.push_back("a"); });
    auto c = q.after(0.3, [&] { log.push_back("cancelled"); });
    c.cancel();
    q.post([&] { log.push_back("posted"); });
    q.advance(0.4);
    EXPECT_EQ(log, (std::vector<std::string>{"posted", "a"}));
    q.advance(0.1);
    ASSERT_EQ(log.size(), 3u);
    // std::to_string writes "0.500000", hence the five-character prefix.
    EXPECT_EQ(log[2].substr(0, 5), "b@0.5");
}

TEST(ManualQueue, EveryRepeatsUntilCancelled) {
    ManualQueue q;
    int ticks = 0;
    auto h = q.every(0.05, [&] { ++ticks; });
    // Ticks fall at 0.05, 0.10 … 0.50, ten in all. The extra 0.0001 keeps floating-point sums from
    // dropping the tenth.
    q.advance(0.5001);
    EXPECT_EQ(ticks, 10);
    h.cancel();
    q.advance(1);
    EXPECT_EQ(ticks, 10);
}

TEST(Uuid, CanonicalUpperCaseAndParsesEitherCase) {
    auto u = Uuid::random();
    auto text = u.string();
    ASSERT_EQ(text.size(), 36u);
    // 36 characters with hyphens, and position 14 holds the version digit of a random UUID.
    EXPECT_EQ(text[14], '4');
    for (char c : text)
        EXPECT_FALSE(c >= 'a' && c <= 'z');
    std::string lower = text;
    for (auto& c : lower)
        c = char(std::tolower(c));
    EXPECT_EQ(Uuid::parse(lower), u);
    EXPECT_FALSE(Uuid::parse("not-a-uuid"));
    // The same length with a non-hex last character must also fail.
    EXPECT_FALSE(Uuid::parse(text.substr(0, 35) + "G"));
}

TEST(Base64, RoundTripsAndRejectsNonCanonicalText) {
    // Lengths 0 to 4 cover every padding case, and the last input has a NUL and high bytes.
    for (std::string s : std::vector<std::string>{"", "f", "fo", "foo", "foob", std::string("\0\xff\x10", 3)})
        EXPECT_EQ(base64::decode(base64::encode(s)), s);
    EXPECT_EQ(base64::encode("foobar"), "Zm9vYmFy");
    // Rejected: missing padding, a newline, padding in the middle, too much padding, a character
    // outside the alphabet and leading padding.
    for (std::string bad : std::vector<std::string>{"Zm9", "Zm9v\n", "Zm=v", "Z===", "Zm9v!A==", "=Zm9"})
        EXPECT_FALSE(base64::decode(bad)) << bad;
}

TEST(Defaults, LenientReadingsFollowThePlatform) {
    MemoryDefaults d;
    // "YES" reads as true, 3.9 truncates to 3, and the integer 7 reads as the string "7". Missing
    // keys give false, 0 and no string.
    d.set("b", Value(std::string("YES")));
    d.set("i", Value(3.9));
    d.set("s", Value(std::int64_t(7)));
    EXPECT_TRUE(d.boolFor("b"));
    EXPECT_EQ(d.integerFor("i"), 3);
    EXPECT_EQ(d.stringFor("s"), "7");
    EXPECT_FALSE(d.boolFor("missing"));
    EXPECT_EQ(d.integerFor("missing"), 0);
    EXPECT_FALSE(d.stringFor("missing"));
}

TEST(Files, WriteNewNeverReplacesAndLeavesNothingOnFailure) {
    TempDir dir;
    auto target = dir / "a.txt";
    files::writeNew(target, [](const fs::path& tmp) { writeText(tmp, "one"); });
    EXPECT_EQ(readText(target), "one");
    // An existing target makes writeNew throw system_error and leaves the file as it was.
    EXPECT_THROW(files::writeNew(target, [](const fs::path& tmp) { writeText(tmp, "two"); }),
                 std::system_error);
    EXPECT_EQ(readText(target), "one");
    // An exception from the writer passes through unchanged, and its temporary file is removed.
    EXPECT_THROW(files::writeNew(dir / "b.txt",
                                 [](const fs::path& tmp) {
                                     writeText(tmp, "half");
                                     throw std::runtime_error("encoder failed");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"a.txt"});
}

// Saves killed half-way (kill -9, a power cut) leave their temporary files; the next start removes
// those of the file it is about to read, and nothing else.
TEST(Files, RemoveStaleSiblingsTakesOnlyOldTemporariesOfThatFile) {
    TempDir dir;
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
    // Only ".clipboard.partial-" followed by eight upper-case hex digits and ".json", and old
    // enough, is removed.
    struct Case {
        const char* name;
        bool old;
        bool removed;
    } cases[] = {
        {".clipboard.partial-0A1B2C3D.json", true, true},
        {".clipboard.partial-9F8E7D6C.json", false, false}, // a save of another process under way
        {".clipboard.partial-0a1b2c3d.json", true, false},  // a tag we never make
        {".clipboard.partial-0A1B2C3.json", true, false},
        {".clipboard.partial-0A1B2C3D.json.bak", true, false},
        {".todos.partial-0A1B2C3D.json", true, false}, // another file's: its own store removes it
        {"clipboard.partial-0A1B2C3D.json", true, false},
        {"clipboard.json", true, false},
    };
    for (const auto& c : cases) {
        writeText(dir / c.name, "x");
        if (c.old) fs::last_write_time(dir / c.name, old);
    }
    // An old folder with a matching name is left alone.
    fs::create_directory(dir / ".clipboard.partial-ABCDEF01.json");
    fs::last_write_time(dir / ".clipboard.partial-ABCDEF01.json", old);

    files::removeStaleSiblings(dir / "clipboard.json");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_TRUE(fs::is_directory(dir / ".clipboard.partial-ABCDEF01.json")) << "only files are ours";
    // A folder that doesn't exist must not throw.
    files::removeStaleSiblings(dir / "missing folder" / "clipboard.json");
}

TEST(Files, WithTildeAbbreviatesOnlyAWholeLeadingHomeFolder) {
    // The home prefix must end at a path separator, a trailing slash on home is accepted, and "/"
    // or "" as home leaves paths unchanged.
    struct Case {
        const char *path, *home, *shown;
    } cases[] = {
        {"/home/ann/Desktop", "/home/ann", "~/Desktop"},
        {"/home/ann/Downloads/Sub folder", "/home/ann/", "~/Downloads/Sub folder"},
        {"/home/ann", "/home/ann", "~"},
        {"/home/ann2/x", "/home/ann", "/home/ann2/x"},
        {"/srv/home/ann/x", "/home/ann", "/srv/home/ann/x"},
        {"/media/usb", "/home/ann", "/media/usb"},
        {"/etc/x", "/", "/etc/x"},
        {"/etc/x", "", "/etc/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files::withTilde(c.path, c.home), c.shown) << c.path << " under " << c.home;
}

TEST(NotificationCenter, DeliversByNameUntilTheSubscriptionEnds) {
    NotificationCenter center;
    int a = 0, b = 0;
    auto sa = center.observe("notchWantsKeyboard", [&] { ++a; });
    auto sb = center.observe("notchCheckForUpdates", [&] { ++b; });
    center.post("notchWantsKeyboard");
    sa.cancel();
    // After cancel, a post reaches no one, and the other name's observer was never called.
    center.post("notchWantsKeyboard");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}
