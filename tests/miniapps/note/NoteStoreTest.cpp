/*
 * Tests NoteStore's text file using a manual queue for the save delay and a temporary folder set
 * as XDG_DATA_HOME, so the note lives in a fixed sub-folder of that temporary data folder. Changes
 * are saved by a timer that restarts on each change and are written through the shared FileWriter.
 * saved() flushes that writer before reading, so each check sees only what actually reached the
 * disk, or "(no file)". The tests cover that timer, byte-exact writes, reading at start-up, stores
 * that do not persist, writing on flush() and on destruction, moving aside a note that is not
 * UTF-8, large notes, and a folder that cannot be written.
 */
#include "miniapps/note/NoteStore.h"
#include "core/FileWriter.h"
#include "core/ManualQueue.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;

namespace {
class NoteStoreTest : public ::testing::Test {
protected:
    void SetUp() override { MainQueue::install(queue); }
    void TearDown() override { MainQueue::install(nullptr); }

    fs::path folder() const { return dir / "data" / "Quillaby"; }
    fs::path file() const { return folder() / "note.txt"; }
    // Creates the folder first because writeText only writes the file itself.
    void putFile(const std::string& bytes) {
        fs::create_directories(folder());
        writeText(file(), bytes);
    }
    // What reached the disk once every save handed to the writer has been written.
    std::string saved() {
        FileWriter::shared().flush();
        return fs::exists(file()) ? readText(file()) : "(no file)";
    }

    std::shared_ptr<ManualQueue> queue = std::make_shared<ManualQueue>();
    TempDir dir;
    // Declared after dir because members are initialised in declaration order and this value is
    // built from dir.
    testing_support::ScopedVariable home{"XDG_DATA_HOME", (dir / "data").string()};
};
} // namespace

// Changes arrive at 0, 0.2 and 0.4 s. At 0.99 s nothing is on disk yet. At 1.01 s, which is 0.61 s
// after the last change, only the final text has been written.
TEST_F(NoteStoreTest, ABurstOfChangesIsWrittenOnceSixTenthsOfASecondAfterTheLast) {
    NoteStore note(true);
    EXPECT_EQ(note.text(), "");
    note.setText("H");
    queue->advance(0.2);
    note.setText("He");
    queue->advance(0.2);
    note.setText("Hey");
    queue->advance(0.59);
    EXPECT_EQ(saved(), "(no file)") << "1 s after the first change, 0.59 s after the last";
    queue->advance(0.02);
    EXPECT_EQ(saved(), "Hey");

    // Overwriting the file outside the store shows whether a second write follows. The marker
    // surviving five seconds means the burst produced one write.
    writeText(file(), "marker");
    queue->advance(5);
    EXPECT_EQ(saved(), "marker") << "one write per burst";
}

TEST_F(NoteStoreTest, WhatIsWrittenIsTheTextAsItIs) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty note empties the file, which stays", ""},
        {"no line end is added, none taken away", "two lines\nand a trailing one\n"},
        {"UTF-8 without a byte-order mark", "Café ☕ 9:16"},
    };
    NoteStore note(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Setting a different text first makes each case a real change, so even the empty note
        // schedules a save.
        note.setText("something else");
        note.setText(c.text);
        queue->advance(NoteStore::saveDelay);
        EXPECT_EQ(saved(), c.text);
    }
}

TEST_F(NoteStoreTest, AnExistingNoteIsReadAndWrittenBackAfterStartUp) {
    putFile("Shopping: milk");
    NoteStore note(true);
    EXPECT_EQ(note.text(), "Shopping: milk");
    // The outside change is overwritten one save delay later, which shows the store writes back
    // the text it read at start-up.
    writeText(file(), "changed behind its back");
    queue->advance(NoteStore::saveDelay);
    EXPECT_EQ(saved(), "Shopping: milk");
}

TEST_F(NoteStoreTest, WithoutANoteNothingIsCreatedUntilTheFirstChange) {
    NoteStore note(true);
    queue->advance(10);
    EXPECT_EQ(saved(), "(no file)");
    // file already holds the note's path even though nothing has been created there.
    EXPECT_EQ(note.file, file());
}

TEST_F(NoteStoreTest, AStoreThatDoesNotPersistReadsAndWritesNothing) {
    putFile("saved note");
    NoteStore note(false);
    // A store that does not persist has no file path at all. Neither reading, saving nor flush
    // touch the existing note.
    EXPECT_FALSE(note.file);
    EXPECT_EQ(note.text(), "");
    note.setText("in memory only");
    queue->advance(10);
    note.flush();
    EXPECT_EQ(saved(), "saved note");
}

// flush writes the waiting save at once and cancels its timer, shown by the marker surviving a
// later save delay. Destroying the store then writes the last text that was set.
TEST_F(NoteStoreTest, AWaitingSaveIsWrittenAtOnceOnFlushAndWhenTheStoreGoes) {
    {
        NoteStore note(true);
        note.setText("typed just before quitting");
        note.flush();
        EXPECT_EQ(saved(), "typed just before quitting");
        writeText(file(), "marker");
        queue->advance(NoteStore::saveDelay);
        EXPECT_EQ(saved(), "marker") << "the flushed save does not run again";

        note.setText("typed as the store goes");
    }
    EXPECT_EQ(saved(), "typed as the store goes");
    queue->advance(NoteStore::saveDelay); // the cancelled timer finds nothing to do
    EXPECT_EQ(saved(), "typed as the store goes");
}

TEST_F(NoteStoreTest, ANoteThatIsNotUtf8StartsEmptyAndIsMovedAsideBeforeItIsReplaced) {
    // The byte 0xE9 on its own is not valid UTF-8, so the store refuses this file's contents.
    const std::string latin1 = "Caf\xe9 au lait";
    putFile(latin1);
    // The plain aside name is already taken, so the moved copy must get " 2" added to its name and
    // the older file is left as it was.
    writeText(folder() / "note (not UTF-8).txt", "an older one");
    NoteStore note(true);
    EXPECT_EQ(note.text(), "");
    queue->advance(10);
    EXPECT_EQ(saved(), latin1) << "nothing is scheduled at start-up";

    note.setText("N");
    queue->advance(0.3);
    note.setText("New note");
    queue->advance(NoteStore::saveDelay);
    EXPECT_EQ(saved(), "New note");
    EXPECT_EQ(readText(folder() / "note (not UTF-8) 2.txt"), latin1) << "kept beside it, nothing replaced";
    EXPECT_EQ(readText(folder() / "note (not UTF-8).txt"), "an older one");
}

// 50 MiB of text (50u << 20 bytes) is read without being cut. Appending "one more line" (13 bytes)
// makes the saved file exactly 13 bytes longer.
TEST_F(NoteStoreTest, ABigNoteIsReadWhole) {
    std::string big;
    big.reserve(50u << 20);
    while (big.size() < (50u << 20))
        big += "A line of the note that keeps going, with ümlauts and 9:16 in it.\n";
    putFile(big);
    NoteStore note(true);
    EXPECT_EQ(note.text().size(), big.size());
    note.setText(note.text() + "one more line");
    queue->advance(NoteStore::saveDelay);
    FileWriter::shared().flush();
    EXPECT_EQ(fs::file_size(file()), big.size() + 13);
}

TEST_F(NoteStoreTest, AFolderThatCannotBeWrittenKeepsTheNoteAndTheNextChangeTriesAgain) {
    // A file where the data folder should be: nothing can be written below it, even by root.
    fs::create_directories(folder().parent_path());
    // A plain file sits where the note's folder should be, so the note cannot be created below it.
    // The file stays unchanged and the text stays in memory.
    writeText(folder(), "in the way");
    NoteStore note(true);
    note.setText("first try");
    queue->advance(NoteStore::saveDelay);
    FileWriter::shared().flush();
    EXPECT_EQ(readText(folder()), "in the way");
    EXPECT_EQ(note.text(), "first try");

    // Once the path is a real folder, the next change's save succeeds.
    fs::remove(folder());
    fs::create_directories(folder());
    note.setText("second try");
    queue->advance(NoteStore::saveDelay);
    EXPECT_EQ(saved(), "second try");
}
