#include "media/LineSplitter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(LineSplitter, CutsAtLineFeedsAcrossDeliveries) {
    struct Case {
        const char* name;
        std::vector<std::string> deliveries;
        std::vector<std::string> lines;
        std::string pending;
    };
    const std::vector<Case> cases = {
        {"one line in one delivery", {"{}\n"}, {"{}"}, ""},
        {"a line in two deliveries", {"{\"ti", "tle\":1}\n"}, {"{\"title\":1}"}, ""},
        {"two lines in one delivery", {"a\nb\n"}, {"a", "b"}, ""},
        {"a line feed alone", {"a", "\n"}, {"a"}, ""},
        {"empty lines are lines", {"\n\nx\n"}, {"", "", "x"}, ""},
        {"an unfinished line waits", {"a\nb", "c"}, {"a"}, "bc"},
        {"nothing", {"", ""}, {}, ""},
        {"bytes kept as they are", {std::string("\0\r\xff\n", 4)}, {std::string("\0\r\xff", 3)}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LineSplitter splitter;
        std::vector<std::string> lines;
        for (const auto& d : c.deliveries)
            splitter.feed(d.data(), d.size(), [&](std::string&& line) { lines.push_back(std::move(line)); });
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(splitter.pending(), c.pending);
    }
}

TEST(LineSplitter, HasNoLimitOnALine) {
    // About the size of an artwork line, in pipe-sized pieces.
    const std::string line(6'000'000, 'x');
    LineSplitter splitter;
    std::vector<std::string> lines;
    for (size_t at = 0; at < line.size(); at += 65536) {
        const std::string piece = line.substr(at, 65536);
        splitter.feed(piece.data(), piece.size(), [&](std::string&& l) { lines.push_back(std::move(l)); });
    }
    EXPECT_TRUE(lines.empty());
    splitter.feed("\nnext", 5, [&](std::string&& l) { lines.push_back(std::move(l)); });
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(splitter.pending(), "next");
}
