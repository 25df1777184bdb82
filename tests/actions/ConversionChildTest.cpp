/*
 * Tests the line format that work reports travel in, and ConversionChild, which runs the program's
 * own executable as a child for one action and hands back its results, progress and failures. Each
 * test gets a fresh temporary folder and a private settings folder inside it. The cases check that
 * results and progress come back, that the child's own message is kept word for word, and that an
 * aborting or silent child ends in a read or open failure with no new files left behind.
 */
#include "actions/ConversionChild.h"
#include "actions/ActionError.h"
#include "core/WorkReport.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>
#include <vips/vips8>

using namespace testing_support;

TEST(WorkReport, LinesCarryPathsWithLineBreaksAndBackslashes) {
    // The path holds a backslash, a newline and a carriage return, yet each emitted line must be
    // exactly one line ending in \n, and parse() must give back the original text.
    const std::string path = "/tmp/a\\b\nc\rd.png";
    std::vector<std::string> lines;
    work_report::install([&](const std::string& line) { lines.push_back(line); });
    work_report::temporary(path);
    work_report::results({path});
    work_report::failed("Couldn't read\nit");
    work_report::progress(0.25);
    // The sink captures lines by reference, so it is cleared before lines goes out of scope.
    work_report::install(nullptr);
    ASSERT_EQ(lines.size(), 4u);
    for (auto& line : lines) {
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line each: " << line;
    }
    // parse() takes a line without its trailing newline.
    auto strip = [](std::string s) { return s.substr(0, s.size() - 1); };
    using Kind = work_report::Line::Kind;
    EXPECT_EQ(work_report::parse(strip(lines[0]))->kind, Kind::temporary);
    EXPECT_EQ(work_report::parse(strip(lines[0]))->text, path);
    EXPECT_EQ(work_report::parse(strip(lines[1]))->kind, Kind::result);
    EXPECT_EQ(work_report::parse(strip(lines[1]))->text, path);
    EXPECT_EQ(work_report::parse(strip(lines[2]))->text, "Couldn't read\nit");
    EXPECT_DOUBLE_EQ(work_report::parse(strip(lines[3]))->fraction, 0.25);
    // A line of no known kind parses to an empty result.
    EXPECT_FALSE(work_report::parse("nonsense"));
}

class ConversionChildTest : public ::testing::Test {
protected:
    // silence is handed to the child runner; the hang case below sets it to 4 s, and that run must
    // still finish well inside 60 s.
    Paths run(const std::string& id, FileKind kind, const Paths& files, std::chrono::milliseconds silence) {
        // A private settings folder, so the user's own settings never change the outcome.
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        ConversionChild child{quillabyExecutable(), silence};
        return child.run(id, kind, files, [this](double p) {
            // The lock guards progress while the callback runs; the tests read progress only after
            // run() returns.
            std::lock_guard lock(mutex);
            progress.push_back(p);
        });
    }
    std::vector<std::string> files() const {
        auto names = dir.list();
        // run() creates the config folder inside dir, so it is taken out to leave only conversion
        // inputs and outputs.
        std::erase(names, "config");
        return names;
    }
    TempDir dir;
    std::mutex mutex;
    std::vector<double> progress;
};

TEST_F(ConversionChildTest, ResultsAndProgressComeBackFromTheChild) {
    vips::VImage::black(8, 6).write_to_file((dir / "a.png").c_str());
    vips::VImage::black(4, 4).write_to_file((dir / "b c.png").c_str());
    // A space in a file name survives the trip to the child and back, and two files give progress
    // in halves: 0.5, then 1.
    auto results = run("jpg", FileKind::image, {dir / "a.png", dir / "b c.png"}, std::chrono::seconds(60));
    EXPECT_EQ(results, (Paths{dir / "a.jpg", dir / "b c.jpg"}));
    EXPECT_EQ(progress, (std::vector<double>{0.5, 1}));
    EXPECT_TRUE(fs::exists(dir / "b c.jpg"));
}

TEST_F(ConversionChildTest, TheChildsOwnFailureMessageComesBackWordForWord) {
    writeText(dir / "broken.png", "not an image");
    try {
        run("jpg", FileKind::image, {dir / "broken.png"}, std::chrono::seconds(60));
        FAIL() << "converted";
    } catch (const ActionError& e) {
        EXPECT_EQ(e.message(), "Couldn't open broken.png");
    }
    // After a failure only the input remains in the folder.
    EXPECT_EQ(files(), std::vector<std::string>{"broken.png"});
}

// decoder-abort.jp2 (from libvips' tests) makes the JPEG 2000 decoder abort its process; a named
// pipe that nothing writes to keeps its child waiting in silence. Either way the caller gets the
// message of a file that cannot be read, and nothing is left behind.
TEST_F(ConversionChildTest, ACrashOrAHangBecomesAFailureAndLeavesNothing) {
    // first.png converts before the aborting file in the mixed case, so its first.jpg is the one
    // expected leftover.
    vips::VImage::black(8, 6).write_to_file((dir / "first.png").c_str());
    fs::copy_file(fixture("decoder-abort.jp2"), dir / "decoder-abort.jp2");
    // A FIFO that nothing writes to makes a reader that opens it wait, standing in as a file that
    // never arrives.
    ASSERT_EQ(::mkfifo((dir / "stuck.pdf").c_str(), 0600), 0);
    struct Case {
        const char* id;
        FileKind kind;
        Paths files;
        const char* message;
        std::vector<std::string> left;
        std::chrono::seconds silence = std::chrono::seconds(60);
    } cases[] = {
        {"png", FileKind::image, {dir / "decoder-abort.jp2"}, "Couldn't read decoder-abort.jp2", {}},
        {"pdf", FileKind::image, {dir / "decoder-abort.jp2"}, "Couldn't read decoder-abort.jp2", {}},
        {"jpg",
         FileKind::image,
         {dir / "first.png", dir / "decoder-abort.jp2"},
         "Couldn't read decoder-abort.jp2",
         {"first.jpg"}},
        {"text", FileKind::pdf, {dir / "stuck.pdf"}, "Couldn't open stuck.pdf", {}, std::chrono::seconds(4)},
    };
    for (auto& c : cases) {
        auto before = files();
        const auto started = std::chrono::steady_clock::now();
        try {
            run(c.id, c.kind, c.files, c.silence);
            ADD_FAILURE() << c.id << " converted";
        } catch (const ActionError& e) {
            EXPECT_EQ(e.message(), c.message) << c.id;
        }
        // Each case must end in under 60 s; for the FIFO, the 4 s silence limit is what bounds it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60)) << c.id;
        for (auto& name : c.left)
            before.push_back(name);
        // The expected listing is the earlier one plus the allowed leftovers, sorted to compare
        // with dir.list().
        std::sort(before.begin(), before.end());
        EXPECT_EQ(files(), before) << c.id;
        // Leftovers are removed, so the next case starts from the same listing.
        for (auto& name : c.left)
            fs::remove(dir / name);
    }
}
