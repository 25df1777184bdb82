#pragma once
#include <string_view>

namespace tunebridge {

// Writes all of `bytes` to `fd` straight through the descriptor, so nothing is ever held in a buffer.
// Failures are dropped: the parent may have stopped listening, and the adapter then carries on
// until its input ends.
void writeAll(int fd, std::string_view bytes);

} // namespace tunebridge
