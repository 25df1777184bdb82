#include "UniformTypes.h"

#include "core/Xdg.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <fnmatch.h>
#include <set>
#include <string_view>
#include <unistd.h>
#include <vector>

// The shared-mime-info database read from the text files `update-mime-database` writes beside its
// cache (globs2, aliases, subclasses, types), matched by the rules Qt's MIME database applies to
// that cache. Reading it needs neither Qt nor GLib, so the small entry program can tell a file's
// kind before it loads any converter.
namespace uniform_types {
namespace fs = std::filesystem;

namespace {
// A plain name or wildcard glob that is not case-sensitive matches in any letter case.
struct Glob {
    int weight = 50;
    std::string_view mime;
    std::string_view pattern;
    bool caseSensitive = false;
};

// One mime folder: its files' text, and its globs split as the cache keeps them: plain names, "*"
// and a literal tail, and patterns with other wildcards.
struct Folder {
    std::filesystem::path path;
    std::string globText;
    std::vector<Glob> literals;
    std::vector<Glob> suffixes;
    std::vector<Glob> complex;
};

// The whole file, or "" when it can't be read: a small read without a stream.
std::string contents(const fs::path& file) {
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char buffer[16384];
    for (;;) {
        const auto n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// A type that lists a glob twice, once case-sensitive, has it case-sensitive only in the cache.
bool caseSensitive(const std::vector<Glob>& list, const Glob& glob) {
    if (glob.caseSensitive) return true;
    for (auto& twin : list)
        if (twin.caseSensitive && twin.pattern == glob.pattern && twin.mime == glob.mime) return true;
    return false;
}

bool hasWildcard(std::string_view text) {
    return text.find_first_of("*?[") != std::string_view::npos;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (auto& c : out)
        c = lowerAscii(c);
    return out;
}

// Every "mime" folder with a cache, most local first: $XDG_DATA_HOME, then $XDG_DATA_DIRS.
std::vector<fs::path> mimeFolders() {
    std::vector<fs::path> roots{xdg::dataHome()};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string_view list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (size_t at = 0; at <= list.size();) {
        const size_t end = std::min(list.find(':', at), list.size());
        const auto part = list.substr(at, end - at);
        if (!part.empty() && part[0] == '/') roots.emplace_back(part);
        at = end + 1;
    }
    std::vector<fs::path> folders;
    for (auto& root : roots) {
        const fs::path folder = (root / "mime").lexically_normal();
        std::error_code ec;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end() &&
            fs::is_regular_file(folder / "mime.cache", ec))
            folders.push_back(folder);
    }
    return folders;
}

// Calls `each` with every line of `text` that is neither empty nor a comment.
template <typename Each> void forLines(std::string_view text, Each each) {
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const auto line = text.substr(at, end - at);
        if (!line.empty() && line[0] != '#') each(line);
        at = end + 1;
    }
}

// "first second" lines (aliases, subclasses).
std::pair<std::string_view, std::string_view> pair(std::string_view line) {
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return {};
    return {line.substr(0, space), line.substr(space + 1)};
}

// globs2's "weight:type:glob[:flags]"; the cache keeps globs that are not case-sensitive in lower
// case.
void readGlobs(Folder& folder) {
    folder.suffixes.reserve(folder.globText.size() / 24);
    forLines(folder.globText, [&](std::string_view line) {
        std::string_view fields[4];
        size_t count = 0;
        for (size_t at = 0; at <= line.size() && count < 4;) {
            const size_t end = std::min(line.find(':', at), line.size());
            fields[count++] = line.substr(at, end - at);
            at = end + 1;
        }
        if (count < 3 || fields[2].empty()) return;
        Glob glob;
        std::from_chars(fields[0].data(), fields[0].data() + fields[0].size(), glob.weight);
        glob.mime = fields[1];
        glob.caseSensitive = count > 3 && fields[3].find("cs") != std::string_view::npos;
        glob.pattern = fields[2];
        const std::string_view p = glob.pattern;
        auto& list = !hasWildcard(p)                            ? folder.literals
                     : p[0] == '*' && !hasWildcard(p.substr(1)) ? folder.suffixes
                                                                : folder.complex;
        list.push_back(glob);
    });
}

const std::vector<Folder>& folders() {
    static const std::vector<Folder> all = [] {
        const auto paths = mimeFolders();
        std::vector<Folder> read(paths.size()); // never moved once the globs point into the text
        for (size_t i = 0; i < paths.size(); ++i) {
            read[i].path = paths[i];
            read[i].globText = contents(paths[i] / "globs2");
            readGlobs(read[i]);
        }
        return read;
    }();
    return all;
}

// The candidates of one file name: the heaviest matches, among them those of the longest pattern;
// a type met once is not weighed again.
struct Matches {
    std::vector<std::string_view> best;
    std::vector<std::string_view> all;
    int weight = 0;
    size_t length = 0;

    void add(std::string_view mime, int w, size_t patternLength) {
        if (std::find(all.begin(), all.end(), mime) != all.end()) return;
        if (w < weight) {
            all.push_back(mime);
            return;
        }
        bool replace = w > weight;
        if (!replace) {
            if (patternLength < length) return;
            replace = patternLength > length;
        }
        if (replace) {
            best.clear();
            length = patternLength;
            weight = w;
        }
        if (std::find(best.begin(), best.end(), mime) == best.end()) {
            best.push_back(mime);
            all.push_back(mime);
        }
    }
};

bool matchesWhole(const Glob& glob, const std::string& name, bool exactCase) {
    if (!hasWildcard(glob.pattern))
        return exactCase ? glob.pattern == name : equalIgnoringCase(glob.pattern, name);
    const std::string pattern(glob.pattern);
    return ::fnmatch(pattern.c_str(), name.c_str(), exactCase ? 0 : FNM_CASEFOLD) == 0;
}

int matchList(const std::vector<Glob>& globs, const std::string& name, Matches& out) {
    int count = 0;
    for (auto& glob : globs)
        if (matchesWhole(glob, name, glob.caseSensitive) &&
            (glob.caseSensitive || !caseSensitive(globs, glob) || matchesWhole(glob, name, true))) {
            out.add(glob.mime, glob.weight, glob.pattern.size());
            ++count;
        }
    return count;
}

// The "*tail" globs whose tail ends the name, the longest tail only (the cache's suffix tree stops
// at the deepest node that holds a type). The tree keeps tails as written, so both passes compare
// exactly: the first the name in lower case, taking only the globs that ignore case, the second the
// name as given, taking them all.
bool matchSuffixes(const std::vector<Glob>& globs, std::string_view name, bool caseSensitivePass,
                   Matches& out) {
    const auto ends = [&](const Glob& glob) {
        const std::string_view tail = glob.pattern.substr(1);
        // The tree's walk never reaches the name's first character.
        if (tail.size() >= name.size() || !name.ends_with(tail)) return false;
        return caseSensitivePass || !caseSensitive(globs, glob);
    };
    size_t longest = 0;
    for (auto& glob : globs)
        if (ends(glob)) longest = std::max(longest, glob.pattern.size());
    if (longest == 0) return false;
    for (auto& glob : globs)
        if (glob.pattern.size() == longest && ends(glob)) out.add(glob.mime, glob.weight, longest);
    return true;
}

std::vector<std::string> typesForFileName(const std::string& name) {
    const std::string lower = lowered(name);
    Matches matches;
    for (auto& folder : folders()) {
        int count = matchList(folder.literals, name, matches);
        if (count == 0 && (matchSuffixes(folder.suffixes, lower, false, matches) ||
                           matchSuffixes(folder.suffixes, name, true, matches)))
            ++count;
        if (count == 0) matchList(folder.complex, name, matches);
    }
    std::vector<std::string> sorted(matches.best.begin(), matches.best.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The other files of the folders, read when first asked about a type's relations.
struct RelationFiles {
    std::string aliases, subclasses, types;
};

const std::vector<RelationFiles>& relationFiles() {
    static const std::vector<RelationFiles> all = [] {
        std::vector<RelationFiles> read;
        for (auto& folder : folders())
            read.push_back({contents(folder.path / "aliases"), contents(folder.path / "subclasses"),
                            contents(folder.path / "types")});
        return read;
    }();
    return all;
}

// The type a name stands for (an alias resolved, the most local folder first), or "" when the
// database knows neither.
std::string typeNamed(const std::string& name) {
    std::string type;
    for (auto& folder : relationFiles()) {
        forLines(folder.aliases, [&](std::string_view line) {
            if (auto [alias, target] = pair(line); type.empty() && alias == name) type = target;
        });
        if (!type.empty()) break;
    }
    if (type.empty()) type = name;
    for (auto& folder : relationFiles()) {
        bool found = false;
        forLines(folder.types, [&](std::string_view line) { found = found || line == type; });
        if (found) return type;
    }
    return "";
}

// The parents the database names, or for types without any: text/* descends from text/plain, every
// file type from application/octet-stream.
std::vector<std::string> parentsOf(const std::string& type) {
    std::vector<std::string> parents;
    for (auto& folder : relationFiles())
        forLines(folder.subclasses, [&](std::string_view line) {
            auto [child, parent] = pair(line);
            if (child == type && std::find(parents.begin(), parents.end(), parent) == parents.end())
                parents.emplace_back(parent);
        });
    if (!parents.empty()) return parents;
    const std::string group = type.substr(0, type.find('/'));
    if (group == "text" && type != "text/plain") return {"text/plain"};
    static const std::set<std::string> notFiles = {"inode", "all", "fonts", "print", "uri"};
    if (!notFiles.count(group) && type != "application/octet-stream") return {"application/octet-stream"};
    return {};
}

void collectAncestors(const std::string& type, std::vector<std::string>& out, int depth = 0) {
    if (depth > 32) return; // a cycle in a hand-edited database
    const auto parents = parentsOf(type);
    for (auto& parent : parents)
        if (std::find(out.begin(), out.end(), parent) == out.end()) out.push_back(parent);
    for (auto& parent : parents)
        collectAncestors(parent, out, depth + 1);
}
} // namespace

std::string forExtension(const std::string& extension) {
    if (extension.empty()) return "";
    const auto candidates = typesForFileName("file." + extension);
    if (candidates.empty()) return "";
    const std::string type = typeNamed(candidates.front());
    return type == "application/octet-stream" ? "" : type;
}

bool conforms(const std::string& mime, const std::string& parent) {
    const std::string type = typeNamed(mime);
    if (type.empty()) return false;
    auto matches = [&](const std::string& name) {
        if (parent.size() > 2 && parent.ends_with("/*"))
            return name.starts_with(parent.substr(0, parent.size() - 1));
        return name == parent;
    };
    if (matches(type)) return true;
    bool aliasMatches = false;
    for (auto& folder : relationFiles())
        forLines(folder.aliases, [&](std::string_view line) {
            auto [alias, target] = pair(line);
            aliasMatches = aliasMatches || (target == type && matches(std::string(alias)));
        });
    if (aliasMatches) return true;
    std::vector<std::string> ancestors;
    collectAncestors(type, ancestors);
    return std::any_of(ancestors.begin(), ancestors.end(), matches);
}

bool known(const std::string& mime) {
    return !mime.empty() && typeNamed(mime) == mime;
}
} // namespace uniform_types
