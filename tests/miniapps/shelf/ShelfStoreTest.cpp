/*
 * Tests ShelfStore, an ordered list of file paths kept in the defaults under the key shelf as an
 * array of path strings. Three real files are written into a temporary folder before each test,
 * because paths to files that are gone are left out at start-up. list() builds the Array form the
 * store is expected to write, so stored() can be compared with it. The tests cover newest-first
 * ordering on drops, one write per add, remove and clear, filtering at start-up, stored values of
 * a foreign shape, and a store that does not persist.
 */
#include "miniapps/shelf/ShelfStore.h"
#include "core/Defaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testing_support::TempDir;
using testing_support::writeText;
namespace fs = std::filesystem;
using Paths = ShelfStore::Paths;

namespace {
class ShelfStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Defaults::install(defaults);
        // Each file's content is just its name. The tests depend only on these files existing.
        for (const char* name : {"A.pdf", "B.png", "C.mp4"})
            writeText(dir / name, name);
    }
    // Installs fresh defaults so no later test sees this test's stored shelf.
    void TearDown() override { Defaults::install(std::make_shared<MemoryDefaults>()); }

    fs::path A() const { return dir / "A.pdf"; }
    fs::path B() const { return dir / "B.png"; }
    fs::path C() const { return dir / "C.mp4"; }
    std::optional<Value> stored() const { return defaults->object("shelf"); }
    static Value list(const Paths& paths) {
        Array out;
        for (const auto& p : paths)
            out.emplace_back(p.string());
        return out;
    }

    TempDir dir;
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
};
} // namespace

// Within one drop, new paths are added in reverse, so the last new one ends up first. A path
// already on the shelf, or repeated within the drop, keeps a single place. add accepts D.txt even
// though that file was never created.
TEST_F(ShelfStoreTest, NewFilesGoToTheFrontAndFilesAlreadyThereKeepTheirPlace) {
    ShelfStore shelf(true);
    struct Step {
        const char* what;
        Paths drop;
        Paths expected;
    } steps[] = {
        {"A, B on an empty shelf: the last new one first", {A(), B()}, {B(), A()}},
        {"B, C on B, A: only C is new, B does not move", {B(), C()}, {C(), B(), A()}},
        {"the same file twice in one drop", {dir / "D.txt", dir / "D.txt"}, {dir / "D.txt", C(), B(), A()}},
        {"only files already there", {A(), C()}, {dir / "D.txt", C(), B(), A()}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        const int writes = defaults->writes();
        shelf.add(s.drop);
        EXPECT_EQ(shelf.items(), s.expected);
        EXPECT_EQ(stored(), list(s.expected));
        EXPECT_EQ(defaults->writes(), writes + 1) << "saved once per drop, also when nothing was new";
    }
}

TEST_F(ShelfStoreTest, RemovingAndClearingSaveEvenWhenNothingChanges) {
    ShelfStore shelf(true);
    shelf.add({A(), B(), C()});
    int writes = defaults->writes();
    // Removing a path that was never shelved leaves the items unchanged, yet it still writes once.
    shelf.remove(dir / "never shelved.txt");
    EXPECT_EQ(shelf.items(), (Paths{C(), B(), A()}));
    EXPECT_EQ(defaults->writes(), ++writes);
    shelf.remove(B());
    EXPECT_EQ(shelf.items(), (Paths{C(), A()}));
    EXPECT_EQ(stored(), list({C(), A()}));
    shelf.clear();
    EXPECT_TRUE(shelf.items().empty());
    EXPECT_EQ(stored(), list({}));
}

// deleted.pdf is left out of the items, but the stored value keeps it until the next add rewrites
// the list from the items.
TEST_F(ShelfStoreTest, AtStartUpFilesThatAreGoneAreLeftOutButStayStoredUntilTheNextChange) {
    defaults->set("shelf", list({C(), dir / "deleted.pdf", A()}));
    const int writes = defaults->writes();
    ShelfStore shelf(true);
    EXPECT_EQ(shelf.items(), (Paths{C(), A()}));
    EXPECT_EQ(defaults->writes(), writes) << "nothing is written at start-up";
    EXPECT_EQ(stored(), list({C(), dir / "deleted.pdf", A()}));
    shelf.add({B()});
    EXPECT_EQ(stored(), list({B(), C(), A()}));
}

// A bare string, an array containing a number, and an empty dictionary each read as an empty
// shelf. Each is left stored exactly as it was.
TEST_F(ShelfStoreTest, ForeignStoredValuesReadAsAnEmptyShelf) {
    const Value foreign[] = {Value("/home/ann/file.pdf"), Value(Array{A().string(), 3}), Value(Dict{})};
    for (const auto& value : foreign) {
        defaults->set("shelf", value);
        ShelfStore shelf(true);
        EXPECT_TRUE(shelf.items().empty());
        EXPECT_EQ(stored(), value);
    }
}

TEST_F(ShelfStoreTest, AStoreThatDoesNotPersistNeitherReadsNorWritesTheDefaults) {
    defaults->set("shelf", list({A()}));
    const int writes = defaults->writes();
    ShelfStore shelf(false);
    EXPECT_TRUE(shelf.items().empty());
    shelf.add({B(), C()});
    shelf.remove(B());
    shelf.clear();
    // Setting items directly from outside does not write the defaults either.
    shelf.items.set({A()});
    EXPECT_EQ(defaults->writes(), writes);
    EXPECT_EQ(stored(), list({A()}));
}
