/*
 * Table and fixture tests for three things: how files are sorted into kinds, how quality settings
 * are read and clamped, and how result paths are named. WithDefaults gives each test its own
 * in-memory settings store, which the tests change between calls to Prefs and outputPath. The path
 * tests create clashing files and folders in temporary folders. They also point HOME and
 * XDG_CONFIG_HOME at a temporary home so the Downloads case uses a known folder.
 */
#include "actions/FileKind.h"
#include "actions/OutputPath.h"
#include "actions/Prefs.h"
#include "core/Defaults.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

// Extensions match without regard to case ("IMG_1.JPG", "ring.M4R"), and a name with no extension
// is other.
TEST(FileKind, ByExtensionOnly) {
    struct Case {
        const char* name;
        FileKind kind;
    } cases[] = {
        {"IMG_1.JPG", FileKind::image},   {"Notes.MD", FileKind::document}, {"page.HTML", FileKind::document},
        {"movie.mov", FileKind::video},   {"clip.mp4", FileKind::video},    {"song.m4a", FileKind::audio},
        {"archive.zip", FileKind::other}, {"README", FileKind::other},      {"scan.pdf", FileKind::pdf},
        {"a.heic", FileKind::image},      {"x.rtfd", FileKind::document},   {"t.flac", FileKind::audio},
        {"w.webm", FileKind::video},      {"s.aif", FileKind::audio},       {"p.tif", FileKind::image},
        {"ring.M4R", FileKind::audio},    {"loop.caf", FileKind::audio},    {"scan.jfif", FileKind::image},
        {"burst.heics", FileKind::image}, {"dvd.m2v", FileKind::video},
    };
    for (auto& c : cases)
        EXPECT_EQ(fileKind(c.name), c.kind) << c.name;
}

// ".ts" is a transport stream unless the file is a Qt translation.
TEST(FileKind, TsFilesAreVideoUnlessTheyAreXml) {
    TempDir dir;
    // Two 188-byte packets, each starting with the 0x47 sync byte, which is what marks the first
    // file as a transport stream.
    std::string stream(188 * 2, '\0');
    stream[0] = stream[188] = 0x47;
    writeText(dir / "capture.ts", stream);
    // A UTF-8 byte-order mark followed by an XML declaration and a TS doctype. This content makes
    // the same extension read as other.
    writeText(dir / "app_de.ts",
              "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE TS><TS version=\"2.1\"></TS>\n");
    EXPECT_EQ(fileKind(dir / "capture.ts"), FileKind::video);
    EXPECT_EQ(fileKind(dir / "app_de.ts"), FileKind::other);
}

class WithDefaults : public ::testing::Test {
protected:
    // A new store is installed for each test, and TearDown installs another fresh one, so values
    // set in one test never reach the next.
    void SetUp() override {
        defaults = std::make_shared<MemoryDefaults>();
        Defaults::install(defaults);
    }
    void TearDown() override { Defaults::install(std::make_shared<MemoryDefaults>()); }
    std::shared_ptr<MemoryDefaults> defaults;
};

using PrefsTest = WithDefaults;

TEST_F(PrefsTest, QualityLevelsClampAndForeignTypesReadAsOne) {
    EXPECT_EQ(Prefs::mp3Kbps(), 192);
    // 7 is above the top level and reads as the highest bitrate for both encoders, 320 for MP3 and
    // 256 for AAC. -3 reads as the lowest, 128.
    defaults->set("soundQuality", 7);
    EXPECT_EQ(Prefs::mp3Kbps(), 320);
    EXPECT_EQ(Prefs::aacKbps(), 256);
    defaults->set("soundQuality", -3);
    EXPECT_EQ(Prefs::mp3Kbps(), 128);
    defaults->set("soundQuality", "2");
    // A string value reads as level 1, which gives the same 192 as when the setting is absent.
    EXPECT_EQ(Prefs::mp3Kbps(), 192) << "a string reads as 1";
    defaults->set("imageQuality", 0);
    EXPECT_DOUBLE_EQ(Prefs::imageCompression(), 0.6);
}

using OutputPathTest = WithDefaults;

// Clashes count up with " 2", " 3" after the suffix. With an empty suffix no extra space is added,
// and the folder form (true) has no extension. A name without an extension just gains one, and
// quotes, newlines and accents carry over unchanged.
TEST_F(OutputPathTest, ClashesCountUpAfterTheSuffix) {
    TempDir dir;
    writeText(dir / "Photo.jpg", "");
    writeText(dir / "Photo small.jpg", "");
    EXPECT_EQ(outputPath(dir / "Photo.jpg", "small", "jpg"), dir / "Photo small 2.jpg");
    writeText(dir / "Photo small 2.jpg", "");
    EXPECT_EQ(outputPath(dir / "Photo.jpg", "small", "jpg"), dir / "Photo small 3.jpg");
    EXPECT_EQ(outputPath(dir / "Song.wav", "", "mp3"), dir / "Song.mp3");
    writeText(dir / "Song.mp3", "");
    EXPECT_EQ(outputPath(dir / "Song.wav", "", "mp3"), dir / "Song 2.mp3");
    EXPECT_EQ(outputPath(dir / "Report.pdf", "pages", "", true), dir / "Report pages");
    fs::create_directory(dir / "Report pages");
    EXPECT_EQ(outputPath(dir / "Report.pdf", "pages", "", true), dir / "Report pages 2");
    EXPECT_EQ(outputPath(dir / "Makefile", "", "txt"), dir / "Makefile.txt");
    EXPECT_EQ(outputPath(dir / "a 'quoted'\nname é.png", "half", "png"), dir / "a 'quoted'\nname é half.png");
}

TEST_F(OutputPathTest, ReadOnlyFolderOrTheSettingSendsResultsToDownloads) {
    TempDir home;
    auto downloads = home / "Downloads";
    fs::create_directories(downloads);
    ScopedVariable homeVariable("HOME", home.path().string());
    ScopedVariable configVariable("XDG_CONFIG_HOME", (home / ".config").string());
    TempDir dir;
    writeText(dir / "Photo.jpg", "");
    writeText(downloads / "Photo.png", "");
    defaults->set("saveToDownloads", true);
    // The clash is counted in Downloads, which already holds Photo.png.
    EXPECT_EQ(outputPath(dir / "Photo.jpg", "", "png"), downloads / "Photo 2.png");
    defaults->set("saveToDownloads", false);
    EXPECT_EQ(outputPath(dir / "Photo.jpg", "", "png"), dir / "Photo.png");
    bool locked = false;
    {
        LockedFolder lock(dir.path());
        locked = lock.locked();
        if (locked) {
            EXPECT_EQ(outputPath(dir / "Photo.jpg", "", "png"), downloads / "Photo 2.png");
        }
    }
    fs::remove_all(downloads);
    defaults->set("saveToDownloads", true);
    // With no Downloads folder the result falls back to the system temporary folder.
    EXPECT_EQ(outputPath(dir / "Photo.jpg", "", "png").parent_path(), fs::temp_directory_path());
    // The skip comes last so that every other check has already run.
    if (!locked) GTEST_SKIP() << "no way to make a folder unwritable here: the read-only case did not run";
}
