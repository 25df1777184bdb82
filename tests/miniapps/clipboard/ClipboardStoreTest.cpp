/*
 * Tests for ClipboardStore, which polls a pasteboard and records what other applications copy as
 * Clip entries, newest first. It keeps at most thirty entries, saves them as a JSON history with
 * PNG files in a clips folder, and can put an entry back on the pasteboard. The fixture installs
 * in-memory defaults, a manual queue with a settable wall clock, a fake pasteboard and a fake
 * front application. It also points XDG_DATA_HOME at a temporary folder so every file lands there.
 * Tests drive the store by changing the fake pasteboard and calling poll, and they flush the
 * shared FileWriter before reading files so pending saves have reached the disk.
 */
#include "miniapps/clipboard/ClipboardStore.h"
#include "ClipboardFakes.h"
#include "core/Defaults.h"
#include "core/FileWriter.h"
#include "core/ManualQueue.h"
#include "core/Settings.h"
#include "miniapps/clipboard/PasswordManagers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;
using Content = FakePasteboard::Content;

namespace {
// The text goes in the third slot of the content. Tests pass extra type markers in the set to make
// a copy look secret.
Content text(std::string t, std::set<std::string> types = {"text/plain"}) {
    return {std::move(types), {}, std::move(t), {}};
}
// The reported size is the picture's byte length here; the picture-size test shows that this size,
// not the data, is what the store's limit checks.
Content picture(std::string png) {
    return {{"image/png"}, {}, {}, PasteboardPicture{png.size(), png}};
}

class ClipboardStoreTest : public ::testing::Test {
protected:
    // These are installed before any store is made, and the clock starts at date 1000 so recorded
    // dates are predictable.
    void SetUp() override {
        Defaults::install(defaults);
        MainQueue::install(queue);
        queue->setWallClock(Date{1000}.unix());
    }
    // A store made with persist false reads and writes no file, as the last test shows.
    std::shared_ptr<ClipboardStore> make(bool persist = true) {
        return ClipboardStore::create(persist, pasteboard, front);
    }
    // Another application copies `c`, and the tick polls.
    void copyAndPoll(ClipboardStore& store, Content c) {
        pasteboard->copied(std::move(c));
        store.poll();
    }
    std::vector<std::string> texts(const ClipboardStore& store) {
        std::vector<std::string> out;
        for (const auto& c : store.items())
            out.push_back(c.text);
        return out;
    }
    // All data sits in an application folder under XDG_DATA_HOME, which `home` points at the
    // temporary folder.
    fs::path file(const std::string& name) const { return dir.path() / "Quillaby" / name; }
    // The history file once every save asked for has reached the disk.
    std::string saved() {
        FileWriter::shared().flush();
        return readText(file("clipboard.json"));
    }
    bool savedFileExists() {
        FileWriter::shared().flush();
        return fs::exists(file("clipboard.json"));
    }

    TempDir dir;
    // Members are built in declaration order, so `dir` exists before its path is put in the
    // variable, and the variable is set before any store reads it.
    testing_support::ScopedVariable home{"XDG_DATA_HOME", dir.path().string()};
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
    std::shared_ptr<FakeFrontApplication> front = std::make_shared<FakeFrontApplication>();
};
} // namespace

TEST_F(ClipboardStoreTest, RecordsCopiesAfterStartUpButNotWhatWasThere) {
    // Content already on the pasteboard when the store is made must never be recorded.
    pasteboard->copied(text("there before"));
    auto store = make();
    store->poll();
    EXPECT_TRUE(store->items().empty());

    // A fractional second checks that the entry's date keeps the clock's fraction.
    queue->setWallClock(Date{2000.5}.unix());
    copyAndPoll(*store, text("first"));
    ASSERT_EQ(store->items().size(), 1u);
    const Clip& c = store->items()[0];
    EXPECT_EQ(c.kind, Clip::Kind::text);
    EXPECT_EQ(c.text, "first");
    // The app name comes from the fake front application as it stands at the poll.
    EXPECT_EQ(c.app, "Text Editor");
    EXPECT_EQ(c.date, Date{2000.5});
    EXPECT_TRUE(c.imageFile.empty());
    // Saved at once, and read back by the next start.
    EXPECT_EQ(decodeClips(saved()), store->items());
    // A fresh store loads the saved file, so a restart shows the same entries.
    EXPECT_EQ(make()->items(), store->items());
}

// After one read, polls that see no change don't read the content again, so five idle polls leave
// the read counter as it was.
TEST_F(ClipboardStoreTest, AnUnchangedPasteboardIsNotReadBeyondItsCount) {
    auto store = make();
    copyAndPoll(*store, text("once"));
    const int reads = pasteboard->contentReads;
    for (int i = 0; i < 5; ++i)
        store->poll();
    EXPECT_EQ(pasteboard->contentReads, reads);
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(ClipboardStoreTest, SecretsSettingOffAndPasswordManagersAreNeverRecordedEvenLater) {
    struct Case {
        std::string name;
        std::function<void()> before, after;
        std::set<std::string> types = {"text/plain"};
    };
    std::vector<Case> cases;
    // One case per secret type marker, carried alongside plain text on an otherwise ordinary copy.
    for (const auto& marker : ClipboardStore::secretTypes)
        cases.push_back({marker, [] {}, [] {}, {"text/plain", marker}});
    // The setting is turned off only for the copy and back on before the next poll, which must
    // still not pick the copy up.
    cases.push_back({"setting off", [&] { defaults->set("clipboardHistory", false); },
                     [&] { defaults->set("clipboardHistory", true); }});
    std::vector<std::string> passwordManagers(passwordManagerIds().begin(), passwordManagerIds().end());
    // As a desktop reports them: desktop-file ids and window classes keep their capitals.
    passwordManagers.insert(passwordManagers.end(), {"org.keepassxc.KeePassXC", "Bitwarden", "1Password"});
    // Each password manager is the front application only during the copy, and a file manager
    // replaces it before the next poll, so the check must use the application present at the copy.
    for (const auto& id : passwordManagers)
        cases.push_back({id,
                         [&, id] {
                             front->app = RunningApplication{id, "Vault"};
                         },
                         [&] {
                             front->app = RunningApplication{"org.gnome.Nautilus", "Files"};
                         }});
    // The sum is spelled out per source so that a change in the length of either list fails here.
    ASSERT_EQ(cases.size(), 4u + 1u + 21u + 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = make(false);
        auto saving = make();
        c.before();
        copyAndPoll(*saving, text("hunter2", c.types));
        c.after();
        // This second poll shows a skipped copy is not recorded late once the setting or the front
        // application has changed back.
        saving->poll();
        EXPECT_TRUE(saving->items().empty());
        // An ordinary copy right after is recorded, so skipping a secret leaves the store working.
        copyAndPoll(*saving, text("next"));
        EXPECT_EQ(texts(*saving), std::vector<std::string>{"next"});
        // Every case shares the fixture's data folder, so the history is emptied before the next
        // case.
        saving->clear();
    }
}

// The recorder reads a hand-edited setting as the settings page shows it: what shows "Off" records
// nothing.
TEST_F(ClipboardStoreTest, TheRecorderReadsTheSettingAsTheSettingsPageShowsIt) {
    struct Case {
        std::optional<Value> stored;
        bool records;
    } cases[] = {
        {std::nullopt, true}, {Value(true), true},     {Value(false), false},  {Value(0), false},
        {Value(1), true},     {Value(0.0), false},     {Value("no"), false},   {Value("YES"), true},
        {Value(""), false},   {Value(Array{}), false}, {Value(Dict{}), false},
    };
    auto store = make();
    int copies = 0;
    for (const auto& c : cases) {
        // Removing the key checks the default, which records.
        if (c.stored)
            defaults->set("clipboardHistory", *c.stored);
        else
            defaults->remove("clipboardHistory");
        // The store's reading must agree with the settings page's flag for every stored value:
        // booleans as they are, numbers true when nonzero, "YES" true but "no" and "" false, and
        // arrays and dicts false.
        EXPECT_EQ(ClipboardStore::enabled(), settings::flag(settings::clipboardHistory));
        const auto before = store->items().size();
        // Each copy has its own text so that merging equal texts never hides a record.
        copyAndPoll(*store, text("copy " + std::to_string(++copies)));
        EXPECT_EQ(store->items().size() - before, c.records ? 1u : 0u) << copies;
    }
}

TEST_F(ClipboardStoreTest, FilesComeBeforeTextAndTextBeforeAPicture) {
    struct Case {
        std::string name;
        Content content;
        Clip::Kind kind;
        std::string text;
    } cases[] = {
        {"files and their names as text",
         {{"text/uri-list", "text/plain"}, {"/a/one.pdf", "/b/two"}, "one.pdf", {}},
         Clip::Kind::files,
         "/a/one.pdf\n/b/two"},
        {"text and a picture",
         {{"text/plain", "image/png"}, {}, "caption", PasteboardPicture{3, "png"}},
         Clip::Kind::text,
         "caption"},
        {"blank text and a picture",
         {{"text/plain", "image/png"}, {}, " \n\t", PasteboardPicture{3, "png"}},
         Clip::Kind::image,
         ""},
        {"a picture", picture("png"), Clip::Kind::image, ""},
        {"text kept untrimmed", text("  padded \n"), Clip::Kind::text, "  padded \n"},
    };
    auto store = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        copyAndPoll(*store, c.content);
        ASSERT_FALSE(store->items().empty());
        EXPECT_EQ(store->items()[0].kind, c.kind);
        EXPECT_EQ(store->items()[0].text, c.text);
    }
    // Whitespace-only text with nothing else, or only an unknown type, records nothing.
    for (const Content& nothing :
         {Content{{"text/plain"}, {}, "   ", {}}, Content{{"application/x-thing"}, {}, {}, {}}}) {
        const auto before = store->items();
        copyAndPoll(*store, nothing);
        EXPECT_EQ(store->items(), before);
    }
}

TEST_F(ClipboardStoreTest, TextsAreCutToFiftyThousandCharactersAsReadersCountThem) {
    auto store = make();
    copyAndPoll(*store, text(std::string(60'000, 'x')));
    // Sixty thousand ASCII characters are cut to fifty thousand.
    EXPECT_EQ(store->items()[0].text, std::string(50'000, 'x'));

    // "e" with a combining acute accent is one character of three bytes.
    std::string accented;
    for (int i = 0; i < 60'000; ++i)
        accented += "e\u0301";
    // The cut counts whole characters as readers see them: 50,000 pairs of "e" and a combining
    // accent are 150,000 bytes, not 50,000.
    copyAndPoll(*store, text(accented));
    EXPECT_EQ(store->items()[0].text, accented.substr(0, 50'000 * 3));
}

TEST_F(ClipboardStoreTest, PicturesBelowTwelveMillionBytesAreKeptAsPngFiles) {
    struct Case {
        std::size_t bytes;
        bool kept;
    } cases[] = {{11'999'999, true}, {12'000'000, false}, {200'000'000, false}};
    auto store = make();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const auto before = store->items().size();
        copyAndPoll(*store, {{"image/png"}, {}, {}, PasteboardPicture{c.bytes, "PNGDATA"}});
        ASSERT_EQ(store->items().size(), before + (c.kept ? 1 : 0));
        if (!c.kept) continue;
        const Clip& clip = store->items()[0];
        // The picture file is named after the entry's id in the clips folder, and image() reads
        // the same bytes back.
        EXPECT_EQ(clip.imageFile, clip.id.string() + ".png");
        EXPECT_EQ(readText(file("clips/" + clip.imageFile)), "PNGDATA");
        EXPECT_EQ(store->image(clip), "PNGDATA");
    }
    // An undecodable picture records nothing.
    copyAndPoll(*store, {{"image/tiff"}, {}, {}, PasteboardPicture{10, std::nullopt}});
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(ClipboardStoreTest, EqualTextsMergeAndPicturesDoNot) {
    auto store = make();
    front->app = RunningApplication{"a", "First"};
    copyAndPoll(*store, text("caf\u00E9"));
    const Uuid firstId = store->items()[0].id;
    copyAndPoll(*store, text("other"));
    front->app = RunningApplication{"b", "Second"};
    queue->setWallClock(Date{5000}.unix());
    // The decomposed text counts as equal to the precomposed one, so the older entry goes and a
    // new one takes the top with a new id, the current app and date, and the newer form of the
    // text.
    copyAndPoll(*store, text("cafe\u0301")); // the same text, decomposed
    ASSERT_EQ(store->items().size(), 2u);
    EXPECT_EQ(store->items()[0].text, "cafe\u0301");
    EXPECT_NE(store->items()[0].id, firstId);
    EXPECT_EQ(store->items()[0].app, "Second");
    EXPECT_EQ(store->items()[0].date, Date{5000});

    // Files with the same paths as a text stay apart: kinds differ.
    copyAndPoll(*store, {{"text/uri-list"}, {"/x"}, {}, {}});
    copyAndPoll(*store, text("/x"));
    EXPECT_EQ(store->items().size(), 4u);

    // Identical pictures are never merged, so each gets its own entry and its own PNG file.
    copyAndPoll(*store, picture("same"));
    copyAndPoll(*store, picture("same"));
    EXPECT_EQ(store->items().size(), 6u);
    std::size_t pngs = 0;
    for (auto& e : fs::directory_iterator(file("clips")))
        pngs += e.path().extension() == ".png";
    EXPECT_EQ(pngs, 2u);
}

TEST_F(ClipboardStoreTest, TheThirtyFirstEntryDropsTheOldestAndItsPicture) {
    auto store = make();
    copyAndPoll(*store, picture("oldest"));
    const Clip oldest = store->items()[0];
    // The picture plus 29 texts make exactly thirty, the cap.
    for (int i = 1; i < 30; ++i)
        copyAndPoll(*store, text("t" + std::to_string(i)));
    ASSERT_EQ(store->items().size(), 30u);
    ASSERT_TRUE(fs::exists(file("clips/" + oldest.imageFile)));
    // The thirty-first copy drops the bottom entry, the picture, so t1 becomes the oldest and the
    // picture's file is deleted.
    copyAndPoll(*store, text("t30"));
    ASSERT_EQ(store->items().size(), 30u);
    EXPECT_EQ(store->items().back().text, "t1");
    EXPECT_FALSE(fs::exists(file("clips/" + oldest.imageFile)));
    EXPECT_EQ(decodeClips(saved())->size(), 30u);
}

TEST_F(ClipboardStoreTest, ALongerSavedHistoryShowsWholeUntilTheNextCopy) {
    std::vector<Clip> saved;
    for (int i = 0; i < 35; ++i)
        saved.push_back(makeClip(Clip::Kind::text, "s" + std::to_string(i)));
    fs::create_directories(file(""));
    writeText(file("clipboard.json"), encodeClips(saved));
    auto store = make();
    // A saved history longer than the cap loads in full; it is trimmed to thirty only when the
    // next copy is recorded.
    EXPECT_EQ(store->items(), saved);
    copyAndPoll(*store, text("new"));
    EXPECT_EQ(store->items().size(), 30u);
    EXPECT_EQ(store->items()[0].text, "new");
}

TEST_F(ClipboardStoreTest, AnUnusableDataFileLeavesTheHistoryEmptyAndIsKeptAsideByTheNextChange) {
    fs::create_directories(file("clips"));
    const std::string bad =
        R"([{"id":"not-a-uuid","kind":"image","text":"","imageFile":"A.png","app":"","date":1}])";
    writeText(file("clipboard.json"), bad);
    writeText(file("clips/A.png"), "png");
    auto store = make();
    EXPECT_TRUE(store->items().empty());
    // Loading leaves the unusable file as it was.
    EXPECT_EQ(saved(), bad);
    // Whatever the store writes to stderr during the next change is captured and thrown away.
    testing::internal::CaptureStderr();
    copyAndPoll(*store, text("fresh"));
    store->clear();
    // The first save after the failed load writes a fresh history, and the old file is kept under
    // a new name with its bytes unchanged.
    EXPECT_EQ(decodeClips(saved())->size(), 0u);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(file("clipboard (unreadable).json")), bad);
    // The entry naming A.png was never loaded, so clearing the history does not delete its
    // picture.
    EXPECT_EQ(readText(file("clips/A.png")), "png") << "the kept history's pictures stay";
}

// Other users of the machine can't read what was copied.
TEST_F(ClipboardStoreTest, TheHistoryAndItsPicturesAreTheUsersAlone) {
    // A 022 umask would let others read new files, so the store must set the modes itself.
    const mode_t old = ::umask(022);
    auto store = make();
    copyAndPoll(*store, text("a password, copied by hand"));
    copyAndPoll(*store, picture("png"));
    FileWriter::shared().flush();
    ::umask(old);
    const auto mode = [](const fs::path& p) { return fs::status(p).permissions(); };
    using fs::perms;
    // Folders end as 0700 and files as 0600.
    EXPECT_EQ(mode(file("")), perms::owner_all) << "the data folder";
    EXPECT_EQ(mode(file("clips")), perms::owner_all);
    EXPECT_EQ(mode(file("clipboard.json")), perms::owner_read | perms::owner_write);
    ASSERT_EQ(store->items().size(), 2u);
    EXPECT_EQ(mode(file("clips") / store->items()[0].imageFile), perms::owner_read | perms::owner_write);
}

TEST_F(ClipboardStoreTest, PuttingBackMovesALowerEntryUpWithItsOldDateAndMarksItForAMoment) {
    auto store = make();
    copyAndPoll(*store, text("old"));
    copyAndPoll(*store, text("new"));
    const Clip old = store->items()[1];

    FileWriter::shared().flush();
    fs::remove(file("clipboard.json"));
    // The saved file was removed first, so any save would show up.
    store->copy(store->items()[0]);
    EXPECT_FALSE(savedFileExists()) << "the top entry put back changes nothing";
    EXPECT_EQ(pasteboard->content.text, "new");
    // Moving the clock on by 2 lets any timers from that copy run out before the next checks.
    queue->advance(2);

    // A lower entry put back moves to the top as the same entry rather than being recorded as a
    // new copy.
    store->copy(old);
    EXPECT_EQ(texts(*store), (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(store->items()[0], old) << "same id, date and app";
    EXPECT_EQ(pasteboard->content.text, "old");
    EXPECT_EQ(decodeClips(saved()), store->items());
    // The write is not recorded again as a copy.
    store->poll();
    EXPECT_EQ(store->items().size(), 2u);

    // The mark lasts more than 0.7 and at most 1.3 seconds. A newer copy takes the mark, and the
    // older mark's expiry must not clear it.
    EXPECT_EQ(store->justCopied(), old.id);
    queue->advance(0.7);
    const Clip other = store->items()[1];
    store->copy(other);
    queue->advance(0.7); // the first mark's time is up; the second's is not
    EXPECT_EQ(store->justCopied(), other.id);
    queue->advance(0.6);
    EXPECT_EQ(store->justCopied(), std::nullopt);
}

TEST_F(ClipboardStoreTest, PuttingBackFilesAndPictures) {
    auto store = make();
    copyAndPoll(*store, {{"text/uri-list"}, {"/a/odd\nname", "/b"}, {}, {}});
    copyAndPoll(*store, picture("PNG"));
    const Clip files = store->items()[1], image = store->items()[0];

    store->copy(files);
    // Files are put back as the newline-split lines of the text, so a name that held a newline
    // returns as two paths.
    EXPECT_EQ(pasteboard->content.paths, (std::vector<std::string>{"/a/odd", "name", "/b"}));
    store->copy(image);
    EXPECT_EQ(pasteboard->content.picture->png, "PNG");

    // A picture whose file has gone leaves the pasteboard empty; the entry still moves and is marked.
    store->copy(files);
    fs::remove(file("clips/" + image.imageFile));
    EXPECT_EQ(store->image(image), std::nullopt);
    store->copy(image);
    EXPECT_EQ(pasteboard->content, Content{});
    EXPECT_EQ(store->items()[0].id, image.id);
    EXPECT_EQ(store->justCopied(), image.id);
}

TEST_F(ClipboardStoreTest, FileNamesThatAreNotUtf8StayApartAndComeBackByteForByte) {
    const std::string e9 = "/tmp/caf\xE9.txt", e8 = "/tmp/caf\xE8.txt";
    auto store = make();
    copyAndPoll(*store, {{"text/uri-list"}, {e9}, {}, {}});
    copyAndPoll(*store, {{"text/uri-list"}, {e8}, {}, {}});
    // Both names show the same replacement mark, yet they stay apart because the comparison uses
    // the raw bytes.
    ASSERT_EQ(store->items().size(), 2u) << "two files whose names show alike are not merged";
    // This call only flushes pending writes so the next store reads them.
    saved();

    // After a restart the entry still names its own file.
    auto again = make();
    // Newest first, each with its raw bytes restored from the stored form.
    ASSERT_EQ(texts(*again), (std::vector<std::string>{e8, e9}));
    again->copy(again->items()[1]);
    EXPECT_EQ(pasteboard->content.paths, std::vector<std::string>{e9});
}

TEST_F(ClipboardStoreTest, DeleteAndClearTakeThePicturesWithThem) {
    auto store = make();
    copyAndPoll(*store, picture("one"));
    copyAndPoll(*store, text("t"));
    copyAndPoll(*store, picture("two"));
    const auto items = store->items();
    // Removing an entry deletes its picture and saves the rest.
    store->remove(items[0]);
    EXPECT_FALSE(fs::exists(file("clips/" + items[0].imageFile)));
    EXPECT_EQ(store->items().size(), 2u);
    EXPECT_EQ(decodeClips(saved())->size(), 2u);
    store->clear();
    EXPECT_TRUE(store->items().empty());
    EXPECT_FALSE(fs::exists(file("clips/" + items[2].imageFile)));
    // Clearing deletes the remaining picture and saves an empty array.
    EXPECT_EQ(saved(), "[]");
}

TEST_F(ClipboardStoreTest, ANameInTheDataFileNeverLeadsOutsideTheClipsFolder) {
    fs::create_directories(file(""));
    writeText(file("keep.png"), "precious");
    // The name points one level up, out of the clips folder.
    Clip sneaky = makeClip(Clip::Kind::image, "", "../keep.png");
    writeText(file("clipboard.json"), encodeClips({sneaky}));
    auto store = make();
    ASSERT_EQ(store->items().size(), 1u);
    // image() gives nothing for a name that leads outside, and clear() leaves the outside file
    // alone.
    EXPECT_EQ(store->image(store->items()[0]), std::nullopt);
    store->clear();
    EXPECT_EQ(readText(file("keep.png")), "precious");
}

TEST_F(ClipboardStoreTest, AClipsFolderThatCannotBeWrittenDropsThePictureOnly) {
    fs::create_directories(file(""));
    // A file in place of the clips folder makes saving a picture fail.
    writeText(file("clips"), "a file in the way");
    auto store = make();
    copyAndPoll(*store, picture("png"));
    // The picture copy records nothing, while text copies go on being recorded.
    EXPECT_TRUE(store->items().empty());
    copyAndPoll(*store, text("still recorded"));
    EXPECT_EQ(store->items().size(), 1u);
}

TEST_F(ClipboardStoreTest, AStoreThatDoesNotPersistRecordsNothingAndTouchesNoFile) {
    fs::create_directories(file("clips"));
    writeText(file("clipboard.json"), encodeClips({makeClip(Clip::Kind::text, "saved")}));
    writeText(file("clips/A.png"), "png");
    auto store = make(false);
    // The saved history is not loaded, and copies are not recorded.
    EXPECT_TRUE(store->items().empty());
    copyAndPoll(*store, text("copied"));
    EXPECT_TRUE(store->items().empty());

    const Clip a = makeClip(Clip::Kind::text, "a"), b = makeClip(Clip::Kind::image, "", "A.png");
    // Entries are set directly to test copy and clear on a store that doesn't persist.
    store->items.set({a, b});
    store->copy(b);
    // The entry still moves to the top in memory.
    EXPECT_EQ(store->items()[0].id, b.id);
    store->clear();
    // Clear deletes no picture and leaves the saved file unchanged.
    EXPECT_TRUE(fs::exists(file("clips/A.png")));
    EXPECT_EQ(decodeClips(saved())->at(0).text, "saved");
}
