#include "CommandLine.h"
#include "support/Fixtures.h"
#include "support/TestSupport.h"

#include "core/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sched.h>
#include <sstream>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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

// Each kind of file runs in its module, which needs none of the libraries only other kinds use.
TEST_F(RunModeTest, EachKindRunsInAModuleWithoutTheOtherKindsLibraries) {
    struct Case {
        std::string file;
        std::string module;
        std::string library; // the kind's own
        std::vector<std::string> absent;
    } cases[] = {
        {"a.png",
         "images.so",
         "libvips",
         {"libavformat", "libopencv", "libpoppler-cpp", "libqpdf", "libQt6Gui", "libQt6Widgets"}},
        {"a.pdf",
         "pdf.so",
         "libpoppler-cpp",
         {"libavformat", "libopencv", "libvips", "libQt6Gui", "libQt6Widgets"}},
        {"a.mov", "video.so", "libavformat", {"libpoppler", "libvips", "libqpdf", "libQt6Gui"}},
        {"a.wav", "sound.so", "libavformat", {"libopencv", "libpoppler", "libvips", "libQt6Gui"}},
        {"a.rtf", "documents.so", "libzip", {"libavformat", "libopencv", "libpoppler", "libQt6Widgets"}},
    };
    for (auto& c : cases) {
        // An id no kind offers: the kind's module loads, lists its actions and the run ends.
        auto r = runProcess({quillabyExecutable().string(), "--run", "none", (dir / c.file).string()},
                            {"XDG_CONFIG_HOME=" + (dir / "config").string()});
        EXPECT_EQ(r.status, 2) << c.file;
        EXPECT_TRUE(r.out.starts_with("no action 'none'. available: ")) << c.file << ": " << r.out;
        const std::string libraries = linkedLibraries(stage() / "lib/quillaby/Modules" / c.module);
        EXPECT_NE(libraries.find(c.library), std::string::npos) << c.module << ": " << libraries;
        for (auto& library : c.absent)
            EXPECT_EQ(libraries.find(library), std::string::npos) << c.module << " loads " << library;
    }
}

TEST_F(RunModeTest, ReportsProgressLinesToTheDescriptorItIsGiven) {
    makePng(dir / "a.png");
    makePng(dir / "b.png");
    const auto progress = dir / "progress.txt";
    sh("QUILLABY_PROGRESS_FD=3 XDG_CONFIG_HOME=" + quote((dir / "config").string()) + " " +
       quote(quillabyExecutable().string()) + " --run jpg " + quote((dir / "a.png").string()) + " " +
       quote((dir / "b.png").string()) + " >/dev/null 3>" + quote(progress.string()));
    // The same descriptor carries the run's other report lines (temporaries, results); the
    // progress lines among them come in order.
    std::istringstream lines(readText(progress));
    std::string progressLines, results;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("progress ")) progressLines += line + "\n";
        if (line.starts_with("result ")) results += line.substr(7) + "\n";
    }
    EXPECT_EQ(progressLines, "progress 0.500\nprogress 1.000\n");
    EXPECT_EQ(results, (dir / "a.jpg").string() + "\n" + (dir / "b.jpg").string() + "\n");
    // Without the variable, or with a descriptor that is not open, the run is the same and quiet.
    auto r = runProcess({quillabyExecutable().string(), "--run", "png", (dir / "a.jpg").string()},
                        {"XDG_CONFIG_HOME=" + (dir / "config").string(), "QUILLABY_PROGRESS_FD=57"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (dir / "a 2.png").string() + "\n"); // a.png is there already
}

// decoder-abort.jp2 (from libvips' tests) makes the JPEG 2000 decoder abort the process. Typed on
// the command line, with no parent to report it, the run still ends with the failure line of a
// file that can't be read, and nothing half-written stays.
TEST_F(RunModeTest, ACrashingDecoderEndsTheRunWithTheFailureLine) {
    fs::copy_file(fixture("decoder-abort.jp2"), dir / "decoder-abort.jp2");
    makePng(dir / "first.png");
    for (auto id : {"png", "jpg", "pdf"}) {
        auto r = quillaby({"--run", id, (dir / "decoder-abort.jp2").string()});
        EXPECT_EQ(r.status, 1) << id;
        EXPECT_EQ(r.out, "FAILED: Couldn't read decoder-abort.jp2\n") << id;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"decoder-abort.jp2", "first.png"})) << id;
    }
    // The file being worked on is the one named; the result before it stays, as after any failure.
    auto r = quillaby({"--run", "jpg", (dir / "first.png").string(), (dir / "decoder-abort.jp2").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "FAILED: Couldn't read decoder-abort.jp2\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"decoder-abort.jp2", "first.jpg", "first.png"}));
}

// A crash in the sound module, or an interruption, while the converter helper writes into the
// run's scratch folder (24-bit sound is made plain there for LAME): the folder goes with what is in
// it, and nothing half-written stays beside the input.
TEST_F(RunModeTest, ACrashOrAnInterruptionRemovesTheScratchFolder) {
    const fs::path tmp = dir / "tmp", input = dir / "long.wav";
    sh("ffmpeg -nostdin -v error -f lavfi -i sine=frequency=440:duration=600 -ac 2 -c:a pcm_s24le " +
       quote(input.string()));
    for (int signal : {SIGSEGV, SIGTERM}) {
        fs::create_directory(tmp);
        auto child = ChildProcess::start(
            {.program = quillabyExecutable(),
             .arguments = {"--run", "mp3", input.string()},
             .environment = {"TMPDIR=" + tmp.string(), "XDG_CONFIG_HOME=" + (dir / "config").string()},
             .output = Stream::pipe});
        // Waits for a file inside the scratch folder.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const auto written = [&] {
            for (auto& entry : fs::recursive_directory_iterator(tmp))
                if (entry.is_regular_file()) return true;
            return false;
        };
        while (!written() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(written()) << "no scratch file";
        ::kill(child.pid(), signal);
        std::string out;
        char buffer[256];
        for (ssize_t n; (n = ::read(child.output(), buffer, sizeof buffer)) > 0;)
            out.append(buffer, size_t(n));
        const int status = child.wait();
        if (signal == SIGSEGV) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            EXPECT_EQ(out, "FAILED: Couldn't read long.wav\n");
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
            EXPECT_EQ(out, "");
        }
        EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
        auto left = dir.list();
        std::erase(left, "config");
        EXPECT_EQ(left, (std::vector<std::string>{"long.wav", "tmp"})) << signal;
    }
}

// libvips decodes a large picture it must read at random into a scratch file in TMPDIR (vips-*.v,
// hundreds of megabytes for a photo of many megapixels). An interrupted run leaves none behind: the
// scratch file is in the run's own scratch folder, which goes with the run.
TEST_F(RunModeTest, AnInterruptedRunLeavesNoScratchFileOfLibvips) {
    const fs::path tmp = dir / "tmp", input = dir / "photo.jpg";
    fs::create_directory(tmp);
    sh("vips black " + quote(input.string()) + " 4000 3000");
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    std::map<int, fs::path> folders{{::inotify_add_watch(watch, tmp.c_str(), IN_CREATE), tmp}};
    auto child = ChildProcess::start({.program = quillabyExecutable(),
                                      .arguments = {"--run", "pdf", input.string()},
                                      .environment = {"TMPDIR=" + tmp.string(), "VIPS_DISC_THRESHOLD=1m",
                                                      "XDG_CONFIG_HOME=" + (dir / "config").string()}});
    // The run is stopped the moment libvips makes its scratch file, so it is there to be seen.
    std::optional<fs::path> scratch;
    const auto found = [&](const fs::path& folder) {
        for (auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().starts_with("vips-")) scratch = entry.path();
        if (scratch) ::kill(child.pid(), SIGSTOP);
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    alignas(inotify_event) char events[4096];
    while (!scratch && std::chrono::steady_clock::now() < giveUp) {
        pollfd ready{watch, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0) continue;
        for (ssize_t n = ::read(watch, events, sizeof events), at = 0; n > 0 && at < n && !scratch;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const fs::path made = folders[event->wd] / event->name;
            if (event->mask & IN_ISDIR) {
                folders[::inotify_add_watch(watch, made.c_str(), IN_CREATE)] = made;
                found(made); // what was made in it before the watch
            } else if (std::string(event->name).starts_with("vips-")) {
                found(made.parent_path());
            }
        }
    }
    ::close(watch);
    ASSERT_TRUE(scratch) << "libvips made no scratch file";
    EXPECT_TRUE(scratch->parent_path().filename().string().starts_with("quillaby-run-")) << *scratch;
    ::kill(child.pid(), SIGTERM);
    ::kill(child.pid(), SIGCONT);
    const int status = child.wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(fs::is_empty(tmp)) << fs::directory_iterator(tmp)->path();
    auto left = dir.list();
    std::erase(left, "config");
    EXPECT_EQ(left, (std::vector<std::string>{"photo.jpg", "tmp"}));
}

// A run that ends as it should leaves no scratch folder either; a result that goes to the temporary
// folder (no Downloads folder, a folder that can't be written) goes to the user's, not the run's.
TEST_F(RunModeTest, TheRunsScratchFolderGoesWithItAndResultsStayInTheUsersTemporaryFolder) {
    const fs::path tmp = dir / "tmp", home = dir / "home";
    fs::create_directories(tmp);
    fs::create_directories(home);
    makePng(dir / "a.png");
    LockedFolder lock(dir.path());
    if (!lock.locked()) GTEST_SKIP() << "no way to make a folder unwritable here";
    auto r = runProcess({quillabyExecutable().string(), "--run", "jpg", (dir / "a.png").string()},
                        {"TMPDIR=" + tmp.string(), "HOME=" + home.string(),
                         "XDG_CONFIG_HOME=" + (home / ".config").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, (tmp / "a.jpg").string() + "\n");
    std::vector<std::string> inTmp;
    for (auto& entry : fs::directory_iterator(tmp))
        inTmp.push_back(entry.path().filename().string());
    EXPECT_EQ(inTmp, std::vector<std::string>{"a.jpg"});
}

// The HEIF encoders say nothing until a picture is done; the notch's watchdog hears signs of life
// while they work, so a large picture on a busy machine is not taken for a hung decoder. The
// encoder runs on one processor here, so that its couple of processor-seconds for this picture are
// as many seconds of writing, several of the half-second beats a sign of life waits for, however
// many processors the machine has.
TEST_F(RunModeTest, EncodingALargePictureSendsSignsOfLife) {
    using vips::VImage;
    VImage noise = VImage::gaussnoise(800, 600).cast(VIPS_FORMAT_UCHAR);
    VImage::bandjoin({noise, noise.rot180(), noise.flip(VIPS_DIRECTION_HORIZONTAL)})
        .write_to_file((dir / "noise.png").c_str());
    cpu_set_t allowed;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed))
        ++processor;
    const auto report = dir / "report.txt";
    sh("QUILLABY_PROGRESS_FD=3 XDG_CONFIG_HOME=" + quote((dir / "config").string()) + " taskset -c " +
       std::to_string(processor) + " " + quote(quillabyExecutable().string()) + " --run heic " +
       quote((dir / "noise.png").string()) + " >/dev/null 3>" + quote(report.string()));
    const std::string lines = readText(report);
    const auto done = lines.find("progress 1.000\n");
    ASSERT_NE(done, std::string::npos) << lines;
    EXPECT_NE(lines.substr(0, done).find("alive\n"), std::string::npos) << lines;
}
