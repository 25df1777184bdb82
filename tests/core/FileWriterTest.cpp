/*
 * Tests FileWriter, which saves files on a thread of its own. write() queues fixed content or a
 * producer for a path, a later write of the same path replaces the one still waiting, and flush()
 * waits until the queue has been worked through. The tests check that only the newest content of
 * each path lands and that no temporary file is left. They check that a failed save leaves the old
 * file and is tried again at the next write or flush. They also cover a path marked with
 * keepAsideBeforeReplacing, which is moved to a free "(reason)" name before its first replacement,
 * and the file modes asked for.
 */
#include "core/FileWriter.h"
#include "support/TestSupport.h"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace testing_support;

TEST(FileWriter, TheLastWriteOfAPathWinsAndFlushWaitsForAll) {
    TempDir dir;
    FileWriter writer;
    // i runs from 0 to 200, so the newest contents are "a200" and 10000 b's followed by "200".
    for (int i = 0; i <= 200; ++i) {
        writer.write(dir / "a.txt", "a" + std::to_string(i));
        writer.write(dir / "b.txt", std::string(10000, 'b') + std::to_string(i));
    }
    writer.flush();
    EXPECT_EQ(readText(dir / "a.txt"), "a200");
    EXPECT_EQ(readText(dir / "b.txt"), std::string(10000, 'b') + "200");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.txt", "b.txt"})) << "no temporary file is left";
}

TEST(FileWriter, AFailedWriteLeavesTheOldFileAndDoesNotHoldUpTheOthers) {
    TempDir dir;
    writeText(dir / "kept.txt", "old");
    std::filesystem::create_directory(dir / "folder");
    FileWriter writer;
    // A folder stands at this path and the next path's parent does not exist, so both writes fail.
    writer.write(dir / "folder", "cannot replace a folder");
    writer.write(dir / "missing" / "x.txt", "no such folder");
    writer.write(dir / "kept.txt", "new");
    writer.flush();
    // kept.txt still gets its new content after the two failures queued ahead of it.
    EXPECT_EQ(readText(dir / "kept.txt"), "new");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "kept.txt"}));
}

TEST(FileWriter, GoingAwayFinishesWhatWasAsked) {
    TempDir dir;
    {
        FileWriter writer;
        // No flush here: the destructor has to finish the queued write.
        writer.write(dir / "late.txt", "written before the writer ends");
    }
    EXPECT_EQ(readText(dir / "late.txt"), "written before the writer ends");
}

TEST(FileWriter, WritesWaitingBehindASlowOneAreMadeOnceWithTheNewestContent) {
    TempDir dir;
    FileWriter writer;
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    // The producer runs on the writer's thread: it signals started, then blocks on gate, so the
    // writes below have to queue behind it.
    writer.write(dir / "a.txt", [&started, gate] {
        started.set_value();
        gate.wait();
        return std::string("first");
    });
    // Waits until the first producer is running, so the burst below cannot be merged into it.
    started.get_future().wait();
    int produced = 0; // read after flush(), which waits for the writer's thread
    for (int i = 1; i <= 3; ++i)
        writer.write(dir / "a.txt", [&produced, i] {
            ++produced;
            return "burst " + std::to_string(i);
        });
    // The first producer is still blocked, so the writer is not idle.
    EXPECT_FALSE(writer.idle());
    release.set_value();
    writer.flush();
    EXPECT_TRUE(writer.idle());
    // The three writes of the same path waiting behind the blocked one collapse into the newest,
    // so only the producer returning "burst 3" runs.
    EXPECT_EQ(produced, 1) << "the burst waiting its turn is made once";
    EXPECT_EQ(readText(dir / "a.txt"), "burst 3");
}

// A disk that was full or a folder that could not be written: the save is not dropped but made again
// when the next save of any file is asked for, and when the writer is flushed at quit.
TEST(FileWriter, AFailedWriteIsMadeAgainAtTheNextWriteAndAtFlush) {
    struct Case {
        const char* when;
        // What happens once the folder is mended: either another file is saved, or the writer is
        // only flushed.
        std::function<void(FileWriter&, const fs::path&)> nextStep;
    } cases[] = {
        {"another file is saved",
         [](FileWriter& w, const fs::path& d) { w.write(d / "other.txt", "other"); }},
        {"the writer is flushed", [](FileWriter&, const fs::path&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        TempDir dir;
        writeText(dir / "data", "a file where the folder should be");
        FileWriter writer;
        writer.write(dir / "data" / "todos.json", "[1]");
        writer.flush();
        EXPECT_EQ(readText(dir / "data"), "a file where the folder should be");

        // Replaces the file with a real folder so the next attempt can succeed.
        fs::remove(dir / "data");
        fs::create_directory(dir / "data");
        c.nextStep(writer, dir.path());
        writer.flush();
        EXPECT_EQ(readText(dir / "data" / "todos.json"), "[1]");
    }
}

TEST(FileWriter, RetriesTryOnceEachAndTheNewestContentWins) {
    TempDir dir;
    FileWriter writer;
    int asked = 0;
    {
        // While the lock lives, writes into the folder fail; leaving the block makes it writable
        // again.
        LockedFolder lock(dir.path());
        if (!lock.locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
        // Each run of the producer bumps asked, so asked counts the attempts at this file.
        writer.write(dir / "defaults.json", [&asked] { return "settings " + std::to_string(++asked); });
        writer.write(dir / "todos.json", "old list");
        writer.write(dir / "todos.json", "new list");
        // The flush runs the queued writes (asked becomes 1) and then tries the failures once more
        // (asked becomes 2).
        writer.flush();
        EXPECT_EQ(asked, 2) << "a flush tries what failed once more";
        // A second flush tries once more, so 3; the failures are not retried in a loop.
        writer.flush();
        EXPECT_EQ(asked, 3) << "and no more";
    }
    // The folder is writable again; this write also sets off the retries of both earlier failures.
    writer.write(dir / "note.txt", "note");
    writer.flush();
    // The successful retry ran the producer a fourth time, so "settings 4" is written, not stored
    // bytes from an earlier run.
    EXPECT_EQ(readText(dir / "defaults.json"), "settings 4") << "a producer makes its bytes anew";
    EXPECT_EQ(readText(dir / "todos.json"), "new list");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"defaults.json", "note.txt", "todos.json"}));
}

// A file its owner could not read is moved aside, to a name no earlier kept copy has, before it is
// first replaced; standard error says so once.
TEST(FileWriter, AFileMarkedUnreadableIsKeptAsideOnceBeforeItIsReplaced) {
    TempDir dir;
    // The writer does not read the content; only the mark decides the move.
    writeText(dir / "defaults.json", "{\"shelf\": [\"/home/ann/a.pdf\",]}");
    // The plain kept name is taken, so the move has to pick "defaults (unreadable) 2.json".
    writeText(dir / "defaults (unreadable).json", "kept last week");
    FileWriter writer;
    // The second argument becomes the words in parentheses of the kept name.
    writer.keepAsideBeforeReplacing(dir / "defaults.json", "unreadable");
    // Standard error is captured to check the single notice about the move.
    testing::internal::CaptureStderr();
    writer.write(dir / "defaults.json", "{}");
    writer.write(dir / "other.json", "[]");
    writer.flush();
    // A second write of the same path after the first has landed: the file is replaced without a
    // second move.
    writer.write(dir / "defaults.json", "{\"lastTab\": \"todo\"}");
    writer.flush();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readText(dir / "defaults (unreadable) 2.json"), "{\"shelf\": [\"/home/ann/a.pdf\",]}");
    EXPECT_EQ(readText(dir / "defaults (unreadable).json"), "kept last week");
    EXPECT_EQ(readText(dir / "defaults.json"), "{\"lastTab\": \"todo\"}");
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"defaults (unreadable) 2.json", "defaults (unreadable).json",
                                        "defaults.json", "other.json"}))
        << "moved once, not again at the second write";
    // The notice names the kept file in double quotes.
    EXPECT_NE(said.find("\"defaults (unreadable) 2.json\""), std::string::npos) << said;
    // The only newline is the last character, so exactly one line was printed for both writes.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;

    // Marked, then found fine again: replaced as usual.
    writer.keepAsideBeforeReplacing(dir / "other.json", "unreadable");
    // The mark is cleared before any write, so other.json is replaced in place and the folder
    // still holds four entries.
    writer.forgetKeepingAside(dir / "other.json");
    writer.write(dir / "other.json", "[1]");
    writer.flush();
    EXPECT_EQ(readText(dir / "other.json"), "[1]");
    EXPECT_EQ(dir.list().size(), 4u);
}

// When the file there can't be moved aside, it is not replaced either: the write waits for its
// next try, as a failed one does.
TEST(FileWriter, AFileThatCannotBeMovedAsideIsNotReplaced) {
    TempDir dir;
    writeText(dir / "todos.json", "[{\"id\": 1}]");
    FileWriter writer;
    writer.keepAsideBeforeReplacing(dir / "todos.json", "unreadable");
    {
        // With the folder locked, the move aside fails, so the file is left as it was and the
        // write waits like a failed one.
        LockedFolder lock(dir.path());
        if (!lock.locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
        writer.write(dir / "todos.json", "[]");
        writer.flush();
    }
    // Nothing was moved and no partial file is left.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"todos.json"});
    EXPECT_EQ(readText(dir / "todos.json"), "[{\"id\": 1}]");
    // Unlocked, this flush retries: the move takes the plain kept name, then "[]" replaces the
    // file.
    writer.flush();
    EXPECT_EQ(readText(dir / "todos (unreadable).json"), "[{\"id\": 1}]");
    EXPECT_EQ(readText(dir / "todos.json"), "[]");
}

TEST(FileWriter, FilesGetTheModeAskedFor) {
    TempDir dir;
    // A umask of 022 makes the default mode come out as read-write for the owner and read-only for
    // others. The old mask is put back only after flush, since the files are created on the
    // writer's thread while flush waits.
    const mode_t old = ::umask(022);
    FileWriter writer;
    // ownerOnly gives group and others no access, whatever the umask allows.
    writer.write(dir / "clipboard.json", "[]", FileWriter::ownerOnly);
    writer.write(dir / "defaults.json", "{}");
    writer.flush();
    ::umask(old);
    EXPECT_EQ(fs::status(dir / "clipboard.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dir / "defaults.json").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}
