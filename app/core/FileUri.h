#pragma once
#include <optional>
#include <string>
#include <string_view>

// `file:` URIs as file lists carry them (text/uri-list, a file manager's copied files), read into and
// made from the file-system path as bytes: Linux file names are bytes, and a name that is not UTF-8
// ("caf\xE9.txt" from an old archive) must still name its own file.
namespace file_uri {

// The absolute path that a `file:` URI names on this machine: percent-escapes decoded to the bytes
// they stand for, then "." and ".." segments resolved (a ".." above the root stays there) and empty
// segments dropped, as the file system reads them; an escaped "/" is a separator like any other.
// Nothing for another scheme, another host, a relative path, a malformed escape, or a NUL anywhere:
// no file name holds one, and C calls would read a shorter path than was copied.
std::optional<std::string> pathOf(std::string_view uri);

// `file://` and `path` with every byte but the unreserved ones and "/" percent-encoded.
std::string uriOf(std::string_view path);

} // namespace file_uri
