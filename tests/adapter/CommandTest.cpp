#include "Command.h"
#include "PieceSplitter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace tunebridge;

TEST(Command, PiecesAreTrimmedAndMatchedExactly) {
    struct Case {
        std::string piece;
        std::optional<Command> command;
    } cases[] = {
        {"toggle\n", Command::toggle},
        {"next\n", Command::next},
        {"prev\n", Command::previous},
        {"next", Command::next},
        {" next \n", Command::next},
        {"\t\tprev\r\n", Command::previous},
        {"\xC2\xA0toggle\xE2\x80\x83\n", Command::toggle}, // no-break space, em space
        {"\xE2\x80\xA8next\xE3\x80\x80", Command::next},   // line separator, ideographic space
        {"TOGGLE\n", std::nullopt},
        {"Next\n", std::nullopt},
        {"previous\n", std::nullopt},
        {"next now\n", std::nullopt},
        {"nextt\n", std::nullopt},
        {"\n", std::nullopt},
        {"", std::nullopt},
        {"\xFFnext\n", std::nullopt},         // not UTF-8
        {"next\xC0\xAE\n", std::nullopt},     // overlong form
        {"next\xED\xA0\x80\n", std::nullopt}, // surrogate
        {"next\xE2\x80\n", std::nullopt},     // cut sequence
        {std::string("ne\0xt\n", 6), std::nullopt},
        {"\xE2\x80\x8Bnext\n", std::nullopt}, // zero-width space is not white space
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        EXPECT_EQ(parseCommand(c.piece), c.command);
    }
}

namespace {
std::vector<std::string> split(const std::string& input, size_t chunk) {
    PieceSplitter s;
    std::vector<std::string> pieces;
    auto collect = [&](std::string_view p) { pieces.emplace_back(p); };
    for (size_t i = 0; i < input.size(); i += chunk)
        s.feed(std::string_view(input).substr(i, chunk), collect);
    s.finish(collect);
    return pieces;
}
} // namespace

TEST(PieceSplitter, CutsAtLineFeedsAndAfter63Bytes) {
    std::string seventy = std::string(63, 'x') + "   prev";
    struct Case {
        std::string input;
        std::vector<std::string> pieces;
    } cases[] = {
        {"toggle\nnext\nprev\n", {"toggle\n", "next\n", "prev\n"}},
        {seventy + "\n", {std::string(63, 'x'), "   prev\n"}},
        {std::string(62, 'a') + "\n", {std::string(62, 'a') + "\n"}},
        {std::string(63, 'a') + "\n", {std::string(63, 'a'), "\n"}},
        {std::string(126, 'b') + "\nnext\n", {std::string(63, 'b'), std::string(63, 'b'), "\n", "next\n"}},
        {"next", {"next"}},
        {"\n\n", {"\n", "\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // However the bytes arrive, the pieces are the same.
        for (size_t chunk : {size_t(1), size_t(5), size_t(64), size_t(4096)})
            EXPECT_EQ(split(c.input, chunk), c.pieces);
    }
}

TEST(PieceSplitter, ASeventyByteLineIsTwoCommandsOfItsOwn) {
    std::vector<std::optional<Command>> commands;
    for (const auto& p : split(std::string(63, 'x') + "   prev\n" + std::string(63, ' ') + "next\n", 4096))
        commands.push_back(parseCommand(p));
    EXPECT_EQ(commands, (std::vector<std::optional<Command>>{std::nullopt, Command::previous, std::nullopt,
                                                             Command::next}));
}
