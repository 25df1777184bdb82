#include "core/FileWriter.h"
#include "support/TestSupport.h"

#include <future>
#include <gtest/gtest.h>

using namespace testing_support;

TEST(FileWriter, TheLastWriteOfAPathWinsAndFlushWaitsForAll) {
    TempDir dir;
    FileWriter writer;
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
    writer.write(dir / "folder", "cannot replace a folder");
    writer.write(dir / "missing" / "x.txt", "no such folder");
    writer.write(dir / "kept.txt", "new");
    writer.flush();
    EXPECT_EQ(readText(dir / "kept.txt"), "new");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "kept.txt"}));
}

TEST(FileWriter, GoingAwayFinishesWhatWasAsked) {
    TempDir dir;
    {
        FileWriter writer;
        writer.write(dir / "late.txt", "written before the writer ends");
    }
    EXPECT_EQ(readText(dir / "late.txt"), "written before the writer ends");
}

TEST(FileWriter, WritesWaitingBehindASlowOneAreMadeOnceWithTheNewestContent) {
    TempDir dir;
    FileWriter writer;
    std::promise<void> started, release;
    std::shared_future<void> gate = release.get_future().share();
    writer.write(dir / "a.txt", [&started, gate] {
        started.set_value();
        gate.wait();
        return std::string("first");
    });
    started.get_future().wait();
    int produced = 0; // read after flush(), which waits for the writer's thread
    for (int i = 1; i <= 3; ++i)
        writer.write(dir / "a.txt", [&produced, i] {
            ++produced;
            return "burst " + std::to_string(i);
        });
    EXPECT_FALSE(writer.idle());
    release.set_value();
    writer.flush();
    EXPECT_TRUE(writer.idle());
    EXPECT_EQ(produced, 1) << "the burst waiting its turn is made once";
    EXPECT_EQ(readText(dir / "a.txt"), "burst 3");
}
