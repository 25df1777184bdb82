#include "HtmlCharset.h"
#include "HtmlEncodingLabels.h"

#include <optional>

namespace {
// How far into the page a declaration is looked for.
constexpr size_t prescanWindow = 64 * 1024;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

struct Attribute {
    std::string name, value;
};

class Prescan {
public:
    explicit Prescan(std::string_view page) : s_(page.substr(0, prescanWindow)) {}

    std::string charset() {
        while (p_ < s_.size()) {
            if (startsWith("<!--")) {
                const size_t end = s_.find("-->", p_ + 2);
                p_ = end == std::string_view::npos ? s_.size() : end + 3;
            } else if (startsWithMeta()) {
                p_ += 5;
                if (auto found = metaCharset(); !found.empty()) return found;
            } else if (at(0) == '<' && (isLetter(at(1)) || (at(1) == '/' && isLetter(at(2))))) {
                // Another tag: its name, then its attributes, whose values may hold a '>'.
                const size_t nameStart = p_ + 1;
                while (p_ < s_.size() && !isSpace(s_[p_]) && s_[p_] != '>')
                    ++p_;
                const bool script = isScript(s_.substr(nameStart, p_ - nameStart));
                while (attribute()) {
                }
                // What a script holds is code, not the page's markup.
                if (script) skipPast("</script");
            } else if (startsWith("<!") || startsWith("</") || startsWith("<?")) {
                const size_t end = s_.find('>', p_);
                p_ = end == std::string_view::npos ? s_.size() : end + 1;
            } else {
                ++p_;
            }
        }
        return {};
    }

private:
    char at(size_t offset) const { return p_ + offset < s_.size() ? s_[p_ + offset] : '\0'; }

    bool startsWith(std::string_view text) const { return s_.substr(p_, text.size()) == text; }

    static bool isScript(std::string_view name) {
        if (name.size() != 6) return false;
        for (size_t i = 0; i < 6; ++i)
            if (lower(name[i]) != "script"[i]) return false;
        return true;
    }

    void skipPast(std::string_view lowerText) {
        for (; p_ + lowerText.size() <= s_.size(); ++p_) {
            size_t i = 0;
            while (i < lowerText.size() && lower(s_[p_ + i]) == lowerText[i])
                ++i;
            if (i == lowerText.size()) {
                p_ += i;
                return;
            }
        }
        p_ = s_.size();
    }

    bool startsWithMeta() const {
        if (s_.size() < p_ + 6 || at(0) != '<') return false;
        for (size_t i = 0; i < 4; ++i)
            if (lower(at(1 + i)) != "meta"[i]) return false;
        return isSpace(at(5)) || at(5) == '/';
    }

    std::string metaCharset() {
        bool pragma = false;
        std::string fromCharset, fromContent;
        while (auto a = attribute()) {
            if (a->name == "http-equiv" && a->value == "content-type")
                pragma = true;
            else if (a->name == "content" && fromContent.empty())
                fromContent = charsetInContent(a->value);
            else if (a->name == "charset" && fromCharset.empty())
                fromCharset = a->value;
        }
        // A label browsers don't know names nothing: the prescan goes on to the next <meta>.
        std::string found = encodingOfLabel(!fromCharset.empty() ? fromCharset
                                            : pragma             ? fromContent
                                                                 : std::string());
        // Encodings that hide markup from a byte-wise reader are not honoured.
        if (found == "replacement") found.clear();
        // A page that calls itself UTF-16 was read as bytes to get here, so it is not.
        if (found.rfind("utf-16", 0) == 0) found = "utf-8";
        if (found == "x-user-defined") found = "windows-1252";
        return found;
    }

    // The next attribute of the tag being read, or nothing at its end.
    std::optional<Attribute> attribute() {
        while (p_ < s_.size() && (isSpace(s_[p_]) || s_[p_] == '/'))
            ++p_;
        if (p_ >= s_.size() || s_[p_] == '>') return std::nullopt;
        Attribute a;
        for (;; ++p_) {
            if (p_ >= s_.size()) return a;
            const char c = s_[p_];
            if (c == '=' && !a.name.empty()) break;
            if (isSpace(c)) {
                while (p_ < s_.size() && isSpace(s_[p_]))
                    ++p_;
                if (at(0) != '=') return a;
                break;
            }
            if (c == '/' || c == '>') return a;
            a.name += lower(c);
        }
        ++p_; // the '='
        while (p_ < s_.size() && isSpace(s_[p_]))
            ++p_;
        if (p_ >= s_.size()) return a;
        const char quote = s_[p_];
        if (quote == '"' || quote == '\'') {
            const size_t end = s_.find(quote, p_ + 1);
            const size_t stop = end == std::string_view::npos ? s_.size() : end;
            for (size_t i = p_ + 1; i < stop; ++i)
                a.value += lower(s_[i]);
            p_ = stop + 1;
            return a;
        }
        while (p_ < s_.size() && !isSpace(s_[p_]) && s_[p_] != '>')
            a.value += lower(s_[p_++]);
        return a;
    }

    // The encoding named in a content attribute's "...; charset=NAME".
    static std::string charsetInContent(std::string_view content) {
        for (size_t i = content.find("charset"); i != std::string_view::npos;
             i = content.find("charset", i + 7)) {
            size_t j = i + 7;
            while (j < content.size() && isSpace(content[j]))
                ++j;
            if (j >= content.size() || content[j] != '=') continue;
            ++j;
            while (j < content.size() && isSpace(content[j]))
                ++j;
            if (j >= content.size()) return {};
            if (content[j] == '"' || content[j] == '\'') {
                const size_t end = content.find(content[j], j + 1);
                if (end == std::string_view::npos) return {};
                return std::string(content.substr(j + 1, end - j - 1));
            }
            size_t end = j;
            while (end < content.size() && !isSpace(content[end]) && content[end] != ';')
                ++end;
            return std::string(content.substr(j, end - j));
        }
        return {};
    }

    std::string_view s_;
    size_t p_ = 0;
};
} // namespace

std::string declaredHtmlCharset(std::string_view page) {
    return Prescan(page).charset();
}
