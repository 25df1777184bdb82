// What the stores that keep files in the data folder do with a file that is spoiled, a save that
// fails and the leftovers of a save that was killed.
#include "clipboard/ClipboardFakes.h"
#include "core/Defaults.h"
#include "core/FileWriter.h"
#include "core/ManualQueue.h"
#include "miniapps/clipboard/ClipboardStore.h"
#include "miniapps/note/NoteStore.h"
#include "miniapps/todo/TodoStore.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {
class StoreFilesTest : public ::testing::Test {
public:
    void SetUp() override {
        Defaults::install(std::make_shared<MemoryDefaults>());
        MainQueue::install(queue);
    }
    void TearDown() override { MainQueue::install(nullptr); }

    fs::path folder() const { return dir / "data" / "Quillaby"; }
    std::shared_ptr<ClipboardStore> clipboard() {
        return ClipboardStore::create(true, pasteboard, std::make_shared<FakeFrontApplication>());
    }
    void copy(ClipboardStore& store, const std::string& text) {
        pasteboard->copied({{"text/plain"}, {}, text, {}});
        store.poll();
    }

    TempDir dir;
    testing_support::ScopedVariable home{"XDG_DATA_HOME", (dir / "data").string()};
    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    std::shared_ptr<FakePasteboard> pasteboard = std::make_shared<FakePasteboard>();
};

// One store that keeps a JSON list: how to make it, change it once, and count what it holds.
struct ListStore {
    const char* file;
    const char* keptAs;
    std::string good; // one whole entry, as the store writes it
    std::string wrongType;
    std::string badByte;
    std::function<std::size_t(StoreFilesTest&)> startAndChange; // returns the count at start-up
    std::function<std::size_t(const std::string&)> countSaved;
};
} // namespace

// A hand edit that spoils the list (one bad entry spoils it all) leaves the store empty, as it always
// did, but the first change no longer writes over the user's tasks or history: the file is kept
// beside the new one, byte for byte.
TEST_F(StoreFilesTest, ASpoiledListIsKeptAsideByTheFirstSave) {
    const std::string id = "\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\"";
    const ListStore stores[] = {
        {"todos.json", "todos (unreadable).json", "{" + id + ",\"text\":\"Renew passport\",\"done\":false}",
         "{" + id + ",\"text\":\"Renew passport\",\"done\":\"no\"}",
         "{" + id + ",\"text\":\"Caf\xe9 order\",\"done\":false}",
         [](StoreFilesTest&) {
             TodoStore todos(true);
             const auto atStart = todos.items().size();
             todos.add("Call the bank");
             return atStart;
         },
         [](const std::string& json) { return decodeTodos(json).value_or(std::vector<Todo>{}).size(); }},
        {"clipboard.json", "clipboard (unreadable).json",
         "{" + id + ",\"kind\":\"text\",\"text\":\"hello\",\"imageFile\":\"\",\"app\":\"\",\"date\":1.5}",
         "{" + id +
             ",\"kind\":\"text\",\"text\":\"hello\",\"imageFile\":\"\",\"app\":\"\",\"date\":\"today\"}",
         "{" + id + ",\"kind\":\"text\",\"text\":\"Caf\xe9\",\"imageFile\":\"\",\"app\":\"\",\"date\":1.5}",
         [](StoreFilesTest& test) {
             auto clips = test.clipboard();
             const auto atStart = clips->items().size();
             test.copy(*clips, "copied later");
             return atStart;
         },
         [](const std::string& json) { return decodeClips(json).value_or(std::vector<Clip>{}).size(); }},
    };
    for (const auto& store : stores) {
        const std::string whole = "[" + store.good + "," + store.good + "]";
        struct Spoil {
            const char* what;
            std::string bytes;
        } spoils[] = {
            {"a trailing comma", "[" + store.good + ",]"},
            {"a file cut short", whole.substr(0, whole.size() - 20)},
            {"a value of the wrong type", "[" + store.good + "," + store.wrongType + "]"},
            {"a byte that is not UTF-8", "[" + store.good + "," + store.badByte + "]"},
            {"an object at the top", store.good},
        };
        for (const auto& spoil : spoils) {
            SCOPED_TRACE(std::string(store.file) + ", " + spoil.what);
            fs::remove_all(folder());
            fs::create_directories(folder());
            writeText(folder() / store.file, spoil.bytes);
            testing::internal::CaptureStderr();
            EXPECT_EQ(store.startAndChange(*this), 0u);
            FileWriter::shared().flush();
            const std::string said = testing::internal::GetCapturedStderr();
            EXPECT_EQ(readText(folder() / store.keptAs), spoil.bytes);
            EXPECT_EQ(store.countSaved(readText(folder() / store.file)), 1u) << "the change is saved";
            EXPECT_NE(said.find(store.keptAs), std::string::npos) << said;
        }
        // The fixture itself is a list the store reads, so the cases above fail for their spoil.
        writeText(folder() / store.file, whole);
        EXPECT_EQ(store.startAndChange(*this), 2u) << store.file;
        FileWriter::shared().flush();
    }
}

// A save that failed (a full disk, a folder that could not be written) is not dropped: the next change
// of any store tries it again.
TEST_F(StoreFilesTest, AFailedSaveIsMadeAtTheNextChangeOfAnyStore) {
    TodoStore todos(true);
    auto clips = clipboard();
    {
        testing_support::LockedFolder lock(folder());
        if (!lock.locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
        todos.add("Call the bank");
        FileWriter::shared().flush();
        EXPECT_FALSE(fs::exists(folder() / "todos.json"));
    }
    copy(*clips, "a copy, later");
    FileWriter::shared().flush();
    ASSERT_TRUE(fs::exists(folder() / "todos.json"));
    EXPECT_EQ(decodeTodos(readText(folder() / "todos.json"))->at(0).text, "Call the bank");
}

// kill -9 during a save leaves its temporary file; the next start removes those no one has written
// for a minute, and only ours.
TEST_F(StoreFilesTest, StaleTemporaryFilesOfKilledSavesAreRemovedAtStartUp) {
    fs::create_directories(folder());
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(3);
    for (auto name : {".todos.partial-0A1B2C3D.json", ".clipboard.partial-0A1B2C3D.json",
                      ".note.partial-0A1B2C3D.txt", ".photos.partial-0A1B2C3D.json"}) {
        writeText(folder() / name, "half");
        fs::last_write_time(folder() / name, old);
    }
    writeText(folder() / ".todos.partial-99999999.json", "another process's save, under way");
    TodoStore todos(true);
    auto clips = clipboard();
    NoteStore note(true);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".photos.partial-0A1B2C3D.json", ".todos.partial-99999999.json"}));
}
