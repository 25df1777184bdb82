#include "VisibleText.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace qui {
namespace {

// Finds grapheme cluster boundaries near a position without reading the rest of the text: ICU's
// break iterator works from the nearest safe point, so cutting a text of megabytes costs as much as
// cutting a short one.
class Graphemes {
public:
    explicit Graphemes(const QString& text) {
        UErrorCode status = U_ZERO_ERROR;
        text_ = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.utf16()), text.size(), &status);
        breaks_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_SUCCESS(status) && breaks_) breaks_->setText(text_, status);
        if (U_FAILURE(status)) breaks_.reset();
    }
    ~Graphemes() {
        if (text_) utext_close(text_);
    }
    Graphemes(const Graphemes&) = delete;
    Graphemes& operator=(const Graphemes&) = delete;

    // The last boundary at or before `at`, which must be a code point boundary.
    qsizetype atOrBefore(qsizetype at) const {
        if (!breaks_) return at;
        const auto offset = int32_t(at);
        return breaks_->isBoundary(offset) ? at : breaks_->preceding(offset);
    }
    // The first boundary at or after `at`, which must be a code point boundary.
    qsizetype atOrAfter(qsizetype at) const {
        if (!breaks_) return at;
        const auto offset = int32_t(at);
        return breaks_->isBoundary(offset) ? at : breaks_->following(offset);
    }

private:
    UText* text_ = nullptr;
    std::unique_ptr<icu::BreakIterator> breaks_;
};

bool splitsPair(const QString& text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() && text[at].isLowSurrogate();
}

// A cut at or before `at` that keeps at least half of what `at` would: a character boundary, or,
// inside one overlong character, the code point boundary.
qsizetype cutBefore(const QString& text, const Graphemes& graphemes, qsizetype at) {
    // ICU moves a position inside a surrogate pair to the pair's start, and may count it a boundary.
    if (splitsPair(text, at)) --at;
    const qsizetype boundary = graphemes.atOrBefore(at);
    return boundary >= at / 2 ? boundary : at;
}

// A cut at or after `at` that keeps at least half of what `at` would, from the end.
qsizetype cutAfter(const QString& text, const Graphemes& graphemes, qsizetype at) {
    if (splitsPair(text, at)) ++at;
    const qsizetype boundary = graphemes.atOrAfter(at);
    return text.size() - boundary >= (text.size() - at) / 2 ? boundary : at;
}

} // namespace

QString visiblePart(const QString& text, int lines, Truncation truncation) {
    const qsizetype keep = qsizetype(std::max(1, lines)) * unitsPerVisibleLine;
    if (text.size() <= keep) return text;
    static const QString dots = QStringLiteral("…");
    const Graphemes graphemes(text);
    switch (truncation) {
    case Truncation::head:
        return dots + text.mid(cutAfter(text, graphemes, text.size() - keep));
    case Truncation::middle: {
        const qsizetype front = cutBefore(text, graphemes, keep / 2);
        const qsizetype back = cutAfter(text, graphemes, text.size() - keep / 2);
        return text.left(front) + dots + text.mid(back);
    }
    case Truncation::tail:
        break;
    }
    return text.left(cutBefore(text, graphemes, keep)) + dots;
}

} // namespace qui
