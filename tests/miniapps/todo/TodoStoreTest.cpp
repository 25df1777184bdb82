#include "miniapps/todo/TodoStore.h"
#include "core/FileWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {
class TodoStoreTest : public ::testing::Test {
protected:
    fs::path file() const { return dir / "data" / "Quillaby" / "todos.json"; }
    // What reached the disk once every save has been written.
    std::string saved() {
        FileWriter::shared().flush();
        return fs::exists(file()) ? readText(file()) : "(no file)";
    }
    // Replaces the file behind the store's back, to see whether a later step rewrites it.
    void mark() {
        // Flushes first so a save still waiting in the writer cannot overwrite the marker
        // afterwards.
        FileWriter::shared().flush();
        writeText(file(), "marker");
    }
    std::vector<std::string> texts(const TodoStore& store) {
        std::vector<std::string> out;
        for (const auto& t : store.items())
            out.push_back(t.text + (t.done ? " (done)" : ""));
        return out;
    }

    TempDir dir;
    testing_support::ScopedVariable home{"XDG_DATA_HOME", (dir / "data").string()};
};
} // namespace

TEST_F(TodoStoreTest, NewTasksGoOnTopDoneOnesToTheBottomAndBackOnTop) {
    TodoStore store(true);
    // Spaces and line ends around the text are removed, and each new task goes to the top.
    store.add("  Book flights \n");
    store.add("Pay rent");
    store.add("Call mum");
    EXPECT_EQ(texts(store), (std::vector<std::string>{"Call mum", "Pay rent", "Book flights"}))
        << "trimmed, inner spaces kept, newest first";

    const Todo top = store.items()[0];
    // A task ticked done moves below the open ones.
    store.toggle(top);
    EXPECT_EQ(texts(store), (std::vector<std::string>{"Pay rent", "Book flights", "Call mum (done)"}));
    EXPECT_EQ(store.remaining(), 2);
    store.add("Water plants");
    EXPECT_EQ(store.items().front().text, "Water plants") << "above every task, done or not";

    // The copy keeps the task's id but has a different text. toggle still finds the task, moves it
    // to the top, and keeps the stored text rather than the copy's.
    Todo stale = top;
    stale.text = "an older text";
    store.toggle(stale);
    EXPECT_EQ(texts(store),
              (std::vector<std::string>{"Call mum", "Water plants", "Pay rent", "Book flights"}))
        << "ticked on again: to the top, not its old place, with the stored text";
    EXPECT_EQ(store.remaining(), 4);
}

// "Send invoice" is added last, so it starts on top. Ticking it moves it below "Renew", and the
// file follows that display order. Ids are 36 characters with no lower-case letters. The file
// equals json.dump() of itself, which has no whitespace outside strings.
TEST_F(TodoStoreTest, TheFileIsACompactArrayWithUpperCaseIdsInDisplayOrder) {
    TodoStore store(true);
    store.add("Renew \"passport\"");
    store.add("Send invoice");
    store.toggle(store.items()[0]);

    const std::string text = saved();
    const auto json = nlohmann::json::parse(text);
    ASSERT_TRUE(json.is_array());
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(json[0]["text"], "Renew \"passport\"");
    EXPECT_EQ(json[0]["done"], false);
    EXPECT_EQ(json[1]["text"], "Send invoice");
    EXPECT_EQ(json[1]["done"], true);
    EXPECT_EQ(json[0]["id"], store.items()[0].id.string());
    const std::string id = json[1]["id"];
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(std::count_if(id.begin(), id.end(), ::islower), 0) << id;
    EXPECT_EQ(text, json.dump()) << "compact: no whitespace outside the texts";

    TodoStore again(true);
    EXPECT_EQ(again.items(), store.items()) << "read back in file order";
}

// A lower-case id and an extra member are still accepted. A bad member, the wrong top-level shape,
// truncated JSON or bytes that are not UTF-8 empty the whole list, and reading leaves the file
// exactly as it was.
TEST_F(TodoStoreTest, OneBadMemberSpoilsTheWholeFileWhichTheNextChangeKeepsAside) {
    const std::string good =
        R"({"id":"0f8fad5b-d9cb-469f-a165-70867728950e","text":"Lower-case id","done":false,"extra":1})";
    struct Case {
        const char* what;
        std::string json;
        std::size_t expected;
    } cases[] = {
        {"a good list (an id in lower case, an extra member)", "[" + good + "]", 1},
        {"a member without \"done\"",
         "[" + good + R"(,{"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","text":"x"}])", 0},
        {"\"done\" as a string", R"([{"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","text":"x","done":"no"}])",
         0},
        {"an id that is no UUID", R"([{"id":"7C9E6679-7425","text":"x","done":true}])", 0},
        {"an object, not an array", R"({"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"})", 0},
        {"a number in the list", "[" + good + ",3]", 0},
        {"truncated text", "[" + good.substr(0, 30), 0},
        {"bytes that are not UTF-8",
         "[{\"id\":\"7C9E6679-7425-40DE-944B-E07FC1F90AE7\",\"text\":\"\xff\",\"done\":true}]", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(file().parent_path());
        writeText(file(), c.json);
        TodoStore store(true);
        EXPECT_EQ(store.items().size(), c.expected);
        EXPECT_EQ(saved(), c.json) << "reading never writes";
    }

    const std::string spoiled = R"([{"id":"not an id","text":"x","done":true}])";
    writeText(file(), spoiled);
    TodoStore store(true);
    // Captured around the add, keeping anything it prints to stderr out of the test output.
    testing::internal::CaptureStderr();
    store.add("Fresh start");
    EXPECT_EQ(nlohmann::json::parse(saved()).size(), 1u) << "the next change writes the new list";
    testing::internal::GetCapturedStderr();
    // The next add moves the spoiled file aside under a new name before writing the new list.
    EXPECT_EQ(readText(file().parent_path() / "todos (unreadable).json"), spoiled) << "beside the old one";
}

TEST_F(TodoStoreTest, EveryChangeSavesExceptTheOnesThatChangeNothing) {
    TodoStore store(true);
    // A text that is only whitespace adds nothing and creates no file.
    store.add(" \n\t ");
    EXPECT_EQ(saved(), "(no file)") << "a blank text adds and writes nothing";

    store.add("Open");
    store.add("Done soon");
    const Todo doneSoon = store.items()[0];
    store.toggle(doneSoon);
    store.remove(doneSoon);
    mark();
    // The task was removed, so ticking it matches nothing and nothing is written.
    store.toggle(doneSoon);
    EXPECT_EQ(saved(), "marker") << "ticking a task that is gone writes nothing";

    struct Case {
        const char* what;
        // These two change nothing, yet each still rewrites the file.
        std::function<void()> step;
    } rewrites[] = {
        {"removing a task that is not there", [&] { store.remove(doneSoon); }},
        {"clearing with no task done", [&] { store.clearDone(); }},
    };
    for (const auto& c : rewrites) {
        SCOPED_TRACE(c.what);
        mark();
        c.step();
        EXPECT_NE(saved(), "marker") << "the unchanged list is written again";
        EXPECT_EQ(texts(store), std::vector<std::string>{"Open"});
    }
}

TEST_F(TodoStoreTest, ClearingDoneKeepsTheOpenTasksInOrder) {
    TodoStore store(true);
    // Each add goes on top, so adding e to a gives a, b, c, d, e.
    for (const char* t : {"e", "d", "c", "b", "a"})
        store.add(t);
    store.toggle(store.items()[1]); // b
    // After b moves to the bottom, index 2 holds d.
    store.toggle(store.items()[2]); // d
    EXPECT_EQ(store.remaining(), 3);
    // Removes the done b and d and keeps the open a, c, e in order.
    store.clearDone();
    EXPECT_EQ(texts(store), (std::vector<std::string>{"a", "c", "e"}));
    EXPECT_EQ(nlohmann::json::parse(saved()).size(), 3u);
}

TEST_F(TodoStoreTest, AStoreThatDoesNotPersistReadsAndWritesNothing) {
    fs::create_directories(file().parent_path());
    writeText(file(), R"([{"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","text":"saved","done":false}])");
    TodoStore store(false);
    EXPECT_FALSE(store.file);
    EXPECT_TRUE(store.items().empty());
    store.add("in memory");
    // Setting items from outside writes nothing either when the store does not persist.
    store.items.set({Todo{.text = "set from outside"}});
    store.clearDone();
    EXPECT_EQ(saved(), R"([{"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7","text":"saved","done":false}])");
}

TEST_F(TodoStoreTest, AFailedWriteKeepsTheListInMemoryAndLeavesNoHalfFile) {
    TodoStore store(true);
    store.add("kept");
    FileWriter::shared().flush();
    // A folder where the temporary file would go next: the write fails, even for root.
    fs::rename(file(), dir / "todos.json");
    // The file is moved aside and a folder made at its path, so the save fails. The list stays in
    // memory, and the folder holds only that directory, with no temporary file.
    fs::create_directory(file());
    store.add("only in memory");
    FileWriter::shared().flush();
    EXPECT_EQ(texts(store), (std::vector<std::string>{"only in memory", "kept"}));
    std::vector<std::string> entries;
    for (auto& e : fs::directory_iterator(file().parent_path()))
        entries.push_back(e.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"todos.json"}) << "no temporary file is left behind";
    EXPECT_TRUE(fs::is_directory(file()));

    // Once the path is free, the next change writes all three tasks, not just the newest.
    fs::remove(file());
    store.add("next change");
    EXPECT_EQ(nlohmann::json::parse(saved()).size(), 3u) << "the next change writes the whole list";
}

TEST_F(TodoStoreTest, AThousandTasksLoadAndSave) {
    std::vector<Todo> many(1000);
    for (int i = 0; i < 1000; ++i)
        many[i] = Todo{.text = "Task " + std::to_string(i), .done = i % 3 == 0};
    fs::create_directories(file().parent_path());
    writeText(file(), encodeTodos(many));
    TodoStore store(true);
    ASSERT_EQ(store.items().size(), 1000u);
    EXPECT_EQ(store.remaining(), 666);
    store.toggle(store.items()[500]);
    // Ticking one task rewrites the file with all 1000 tasks.
    EXPECT_EQ(nlohmann::json::parse(saved()).size(), 1000u);
}
