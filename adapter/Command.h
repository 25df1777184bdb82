#pragma once
#include <optional>
#include <string_view>

namespace tunebridge {

enum class Command { toggle, next, previous };

// A piece of input as one command: decoded as UTF-8 (an undecodable piece is no command), trimmed of
// white space and line ends, then matched exactly against "toggle", "next" and "prev".
std::optional<Command> parseCommand(std::string_view piece);

} // namespace tunebridge
