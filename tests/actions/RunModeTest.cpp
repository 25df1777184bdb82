#include "CommandLine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vips/vips8>

using namespace testing_support;

TEST(CommandLine, ChoosesTheModeByArgumentCount) {
    struct Case {
        std::vector<std::string> args;
        LaunchMode mode;
    } cases[] = {
        {{"q", "--run", "jpg", "a.png"}, LaunchMode::run},
        {{"q", "--run", "jpg"}, LaunchMode::application},
        {{"q", "--snapshot", "out.png"}, LaunchMode::snapshot},
        {{"q", "--snapshot"}, LaunchMode::application},
        {{"q", "--show", "a.png"}, LaunchMode::application},
        {{"q"}, LaunchMode::application},
        {{"q", "--RUN", "jpg", "a.png"}, LaunchMode::application},
    };
    for (auto& c : cases)
        EXPECT_EQ(launchMode(c.args), c.mode) << c.args.size();
}

class RunModeTest : public ::testing::Test {
protected:
    ProcessResult quillaby(std::vector<std::string> args) {
        args.insert(args.begin(), quillabyExecutable().string());
        // A private settings folder, so the user's own settings never change the outcome.
        return runProcess(args, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
    }
    void makePng(const fs::path& p) { sh("vips black " + quote(p.string()) + " 8 6"); }
    TempDir dir;
};

TEST_F(RunModeTest, PrintsEachResultPathAndExitsZero) {
    makePng(dir / "a b.png");
    makePng(dir / "ünï 'q'.png");
    auto r = quillaby({"--run", "jpg", (dir / "a b.png").string(), (dir / "ünï 'q'.png").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "a b.jpg").string() + "\n" + (dir / "ünï 'q'.jpg").string() + "\n");
    EXPECT_TRUE(fs::exists(dir / "ünï 'q'.jpg"));
}

TEST_F(RunModeTest, RelativePathsAreTakenAgainstTheCurrentFolder) {
    makePng(dir / "rel.png");
    auto cwd = fs::current_path();
    fs::current_path(dir.path());
    auto r = quillaby({"--run", "heic", "rel.png"});
    fs::current_path(cwd);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "rel.heic").string() + "\n");
}

TEST_F(RunModeTest, UnknownIdsListWhatIsOffered) {
    makePng(dir / "a.png");
    auto r = quillaby({"--run", "png", (dir / "a.png").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("no action 'png'. available: jpg, heic", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(", shrink, half, pdf\n"), std::string::npos) << r.out;
    auto none = quillaby({"--run", "jpg", (dir / "archive.zip").string()});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.out, "no action 'jpg'. available: \n");
}

TEST_F(RunModeTest, FailuresPrintTheMessageAndExitOne) {
    writeText(dir / "broken.png", "not an image");
    auto r = quillaby({"--run", "jpg", (dir / "broken.png").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED: Couldn't open broken.png\n");
    EXPECT_EQ(dir.list(), std::vector<std::string>{"broken.png"});
}
