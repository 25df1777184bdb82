#include "actions/sound/RunTool.h"
#include "actions/ActionError.h"
#include "actions/sound/SoundHelpers.h"
#include "core/Bundle.h"
#include "support/TestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {
fs::path script(const TempDir& dir, const std::string& name, const std::string& body) {
    const fs::path path = dir / name;
    writeText(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The message runTool ends with, or none when it returns.
std::optional<std::string> outcome(const fs::path& tool, const std::vector<std::string>& arguments = {}) {
    try {
        runTool(tool.string(), arguments);
        return std::nullopt;
    } catch (const ActionError& e) {
        return e.message();
    }
}
} // namespace

TEST(RunTool, AFailedToolIsDescribedByItsLastNonEmptyLineOfStandardError) {
    struct Case {
        const char* body;
        std::optional<std::string> message;
    } cases[] = {
        {"printf 'first line\\nsecond line\\n\\n' >&2; exit 1", "second line"},
        {"exit 2", "The conversion failed"},
        {"echo 'only standard output'; exit 0", std::nullopt},
        {"echo 'warnings do not matter' >&2; exit 0", std::nullopt},
        {"printf 'no line feed at the end' >&2; exit 1", "no line feed at the end"},
        {"printf '  kept as it stands \\r\\n\\n\\n' >&2; exit 3", "  kept as it stands \r"},
        {"printf 'caf\\303\\251 \\344\\270\\255\\n' >&2; exit 1", "café 中"},
        {"printf 'not \\377 UTF-8\\nlast\\n' >&2; exit 1", "The conversion failed"},
        {"echo 'on standard output'; exit 4", "The conversion failed"},
        {"echo 'last words' >&2; kill -9 $$", "last words"},
    };
    TempDir dir;
    for (auto& c : cases)
        EXPECT_EQ(outcome(script(dir, "tool", c.body)), c.message) << c.body;
}

TEST(RunTool, ArgumentsReachTheToolAsTheyAreWithNoShellBetween) {
    TempDir dir;
    const auto record = dir / "arguments";
    const auto tool =
        script(dir, "tool", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + quote(record.string()));
    const std::vector<std::string> arguments = {"two words", "it's \"quoted\"", "$HOME",
                                                "; touch x", "日本語 ü",        "*"};
    EXPECT_EQ(outcome(tool, arguments), std::nullopt);
    std::string expected;
    for (auto& a : arguments)
        expected += a + "\n";
    EXPECT_EQ(readText(record), expected);
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST(RunTool, ATextRichToolIsDrainedOnBothPipesAndStillEndsOnItsLastLine) {
    // Several megabytes on each pipe: a runner reading only one pipe, or reading after the wait,
    // would leave this tool stuck on a full pipe.
    TempDir dir;
    const auto tool = script(dir, "tool",
                             "yes 'standard output filler' | head -n 120000\n"
                             "yes 'standard error filler' | head -n 120000 >&2\n"
                             "echo 'the real reason' >&2; exit 1");
    EXPECT_EQ(outcome(tool), "the real reason");
}

TEST(RunTool, AToolThatCannotStartFailsWithTheSystemsDescription) {
    TempDir dir;
    const auto ran = dir / "ran";
    const auto notExecutable = script(dir, "plain", "touch " + quote(ran.string()));
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        fs::path tool;
        int error;
    } cases[] = {{dir / "missing", ENOENT}, {notExecutable, EACCES}};
    for (auto& c : cases) {
        try {
            runTool(c.tool.string(), {});
            ADD_FAILURE() << c.tool << " ran";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error) << c.tool;
            EXPECT_NE(std::string(e.what()).find(std::strerror(c.error)), std::string::npos) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(ran));
}

TEST(RunTool, SideBySideRunsKeepTheirOwnMessages) {
    TempDir dir;
    std::vector<std::optional<std::string>> results(4);
    // Every script is written before the first run starts: a child forked while another script is
    // still open for writing would hold that file open and make its exec fail with "Text file busy".
    std::vector<fs::path> tools;
    for (size_t i = 0; i < results.size(); ++i)
        tools.push_back(script(dir, "tool" + std::to_string(i),
                               "sleep 0.2; echo 'tool " + std::to_string(i) + "' >&2; exit 1"));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i, tool = tools[i]] { results[i] = outcome(tool); });
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < results.size(); ++i)
        EXPECT_EQ(results[i], "tool " + std::to_string(i));
}

TEST(LamePath, OnlyAnExecutableFileInTheHelpersFolderCounts) {
    TempDir root;
    bundle::setRoot(root.path());
    const auto helpers = root / "Helpers";
    const auto lame = helpers / "lame";
    fs::create_directories(helpers);
    const auto executable = script(root, "real-lame", "exit 0");

    EXPECT_EQ(lamePath(), std::nullopt) << "nothing there";
    writeText(lame, "#!/bin/sh\n");
    fs::permissions(lame, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(lamePath(), std::nullopt) << "not executable";
    fs::permissions(lame, fs::perms::owner_exec, fs::perm_options::add);
    EXPECT_EQ(lamePath(), lame);
    fs::remove(lame);
    fs::create_directory(lame);
    EXPECT_EQ(lamePath(), std::nullopt) << "a folder";
    fs::remove(lame);
    fs::create_symlink(executable, lame);
    EXPECT_EQ(lamePath(), lame) << "a link to an executable, as the build stages it";
    fs::remove(executable);
    EXPECT_EQ(lamePath(), std::nullopt) << "a dangling link";
    bundle::setRoot({});
}
