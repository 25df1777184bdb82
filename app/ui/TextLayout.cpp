#include "TextLayout.h"

#include "Fonts.h"
#include "LiteralGlyphs.h"
#include "VisibleText.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qui {
namespace {

constexpr double slack = 0.01; // rounding room when comparing widths

struct WrappedLine {
    QString text;
    double width;
};

// Extra width and per-glyph shifts that put every digit in a cell as wide as the widest digit.
struct DigitCells {
    QList<quint32> digitGlyphs;
    QList<QPointF> digitAdvances;
    double cell = 0;
};
DigitCells digitCells(const QRawFont& raw) {
    DigitCells d;
    d.digitGlyphs = raw.glyphIndexesForString(QStringLiteral("0123456789"));
    d.digitAdvances = raw.advancesForGlyphIndexes(d.digitGlyphs);
    for (const QPointF& a : d.digitAdvances)
        d.cell = std::max(d.cell, a.x());
    return d;
}

// Moves the digits of a glyph run into equal cells; answers the width added.
double spreadDigits(QGlyphRun& run, const DigitCells& cells) {
    QList<quint32> glyphs = run.glyphIndexes();
    QList<QPointF> pos = run.positions();
    double shift = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        pos[i].rx() += shift;
        qsizetype k = cells.digitGlyphs.indexOf(glyphs[i]);
        if (k >= 0) {
            double extra = cells.cell - cells.digitAdvances[k].x();
            pos[i].rx() += extra / 2;
            shift += extra;
        }
    }
    run.setPositions(pos);
    return shift;
}

double naturalWidth(const QString& s, const QFont& f, bool monoDigits) {
    QFontMetricsF fm(f);
    double w = fm.horizontalAdvance(s);
    if (monoDigits) {
        QRawFont raw = QRawFont::fromFont(f);
        DigitCells cells = digitCells(raw);
        for (QChar c : s)
            if (c.isDigit() && c.unicode() < 128) w += cells.cell - fm.horizontalAdvance(c);
    }
    return w;
}

QString trimEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

std::vector<WrappedLine> wrap(const QString& text, const QFont& f, std::optional<double> width,
                              bool monoDigits) {
    std::vector<WrappedLine> out;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        if (!width || para.isEmpty()) {
            out.push_back({para, naturalWidth(para, f, monoDigits)});
            continue;
        }
        QTextLayout layout(para, f);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(std::max(0.0, *width + slack));
            QString piece = trimEnd(para.mid(line.textStart(), line.textLength()));
            out.push_back({piece, monoDigits ? naturalWidth(piece, f, true) : line.naturalTextWidth()});
        }
        layout.endLayout();
    }
    return out;
}

bool fits(const std::vector<WrappedLine>& lines, int maxLines, std::optional<double> width) {
    if (int(lines.size()) > maxLines) return false;
    if (width)
        for (auto& l : lines)
            if (l.width > *width + slack) return false;
    return true;
}

QString elideCandidate(const QString& text, qsizetype keep, Truncation mode) {
    static const QString dots = QStringLiteral("…");
    switch (mode) {
    case Truncation::head:
        return dots + text.right(keep).trimmed();
    case Truncation::middle: {
        qsizetype front = (keep + 1) / 2;
        return trimEnd(text.left(front)) + dots + text.right(keep - front).trimmed();
    }
    case Truncation::tail:
        break;
    }
    return trimEnd(text.left(keep)) + dots;
}

// The longest truncation of `text` that fits in `maxLines` lines of `width`.
std::vector<WrappedLine> truncate(const QString& text, const QFont& f, std::optional<double> width,
                                  int maxLines, Truncation mode, bool monoDigits) {
    if (maxLines <= 1 && width) {
        QString flat = text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        Qt::TextElideMode m = mode == Truncation::head     ? Qt::ElideLeft
                              : mode == Truncation::middle ? Qt::ElideMiddle
                                                           : Qt::ElideRight;
        QString elided = QFontMetricsF(f).elidedText(flat, m, *width + slack);
        return {{elided, naturalWidth(elided, f, monoDigits)}};
    }
    QString flat = text;
    if (maxLines <= 1) flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    qsizetype lo = 0, hi = flat.size();
    std::vector<WrappedLine> best = wrap(elideCandidate(flat, 0, mode), f, width, monoDigits);
    while (lo < hi) {
        qsizetype mid = (lo + hi + 1) / 2;
        auto lines = wrap(elideCandidate(flat, mid, mode), f, width, monoDigits);
        if (fits(lines, std::max(1, maxLines), width)) {
            lo = mid;
            best = std::move(lines);
        } else {
            hi = mid - 1;
        }
    }
    if (int(best.size()) > std::max(1, maxLines)) best.resize(std::max(1, maxLines));
    return best;
}

QFont drawingFont(const Font& f, bool unshaped) {
    QFont q = qtFont(f);
    if (unshaped) q.setStyleStrategy(QFont::StyleStrategy(q.styleStrategy() | QFont::PreferNoShaping));
    return q;
}

std::shared_ptr<TextResult> compute(const TextRequest& r) {
    auto result = std::make_shared<TextResult>();
    Font font = r.font;
    const bool unshaped =
        r.literal && literalFont(r.text, qtFont(font)).styleStrategy() & QFont::PreferNoShaping;
    const bool mono = font.monospacedDigit;
    auto maxLinesFor = [&](double lineHeight) {
        int m = r.lineLimit ? std::max(1, *r.lineLimit) : INT32_MAX;
        if (r.height && std::isfinite(*r.height))
            m = std::min(m, std::max(1, int(std::floor((*r.height + 0.5) / lineHeight))));
        return m;
    };
    std::optional<double> width = r.width;
    if (width && !std::isfinite(*width)) width.reset();

    QFont qf = drawingFont(font, unshaped);
    double lineHeight = QFontMetricsF(qf).lineSpacing();
    auto lines = wrap(r.text, qf, width, mono);
    int maxLines = maxLinesFor(lineHeight);
    if (!fits(lines, maxLines, width) && r.minimumScaleFactor < 1) {
        int full = std::max(1, int(std::lround(font.size)));
        int smallest = std::max(1, int(std::ceil(font.size * r.minimumScaleFactor - 1e-9)));
        for (int px = full - 1; px >= smallest; --px) {
            Font smaller = font;
            smaller.size = px;
            QFont q = drawingFont(smaller, unshaped);
            double lh = QFontMetricsF(q).lineSpacing();
            auto candidate = wrap(r.text, q, width, mono);
            // Keep the smallest tried so far; stop at the first that fits.
            font = smaller;
            qf = q;
            lineHeight = lh;
            lines = std::move(candidate);
            maxLines = maxLinesFor(lh);
            if (fits(lines, maxLines, width)) break;
        }
    }
    if (!fits(lines, maxLines, width)) lines = truncate(r.text, qf, width, maxLines, r.truncation, mono);

    double w = 0;
    for (auto& l : lines) {
        w = std::max(w, l.width);
        result->lines.push_back({l.text, l.width});
    }
    result->font = font;
    result->unshaped = unshaped;
    result->lineHeight = lineHeight;
    result->size = QSizeF(w, lineHeight * double(lines.size()));
    return result;
}

struct RequestHash {
    std::size_t operator()(const TextRequest& r) const {
        std::size_t h = qHash(r.text);
        auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(std::hash<double>{}(r.font.size));
        mix(std::size_t(r.font.weight) * 7 + std::size_t(r.font.design) * 3 +
            (r.font.monospacedDigit ? 1 : 0));
        mix(r.width ? std::hash<double>{}(*r.width) : 1);
        mix(r.height ? std::hash<double>{}(*r.height) : 2);
        mix(r.lineLimit ? std::size_t(*r.lineLimit) : 99991);
        mix(std::size_t(r.truncation));
        mix(std::hash<double>{}(r.minimumScaleFactor));
        mix(r.literal ? 5 : 6);
        return h;
    }
};

// The most lines a request can show: its line limit, and as many lines of its smallest font as its
// height holds (lines are never closer than the font's size); none when nothing bounds them.
std::optional<int> visibleLines(const TextRequest& r) {
    std::optional<int> lines;
    if (r.lineLimit) lines = std::max(1, *r.lineLimit);
    if (r.height && std::isfinite(*r.height)) {
        const double smallest = std::max(1.0, r.font.size * std::min(1.0, r.minimumScaleFactor));
        const double byHeight = std::min(1e6, std::ceil(std::max(0.0, *r.height) / smallest) + 1);
        lines = std::min(lines.value_or(INT32_MAX), int(byHeight));
    }
    return lines;
}

std::shared_ptr<const TextResult> cachedLayout(const TextRequest& r) {
    static std::unordered_map<TextRequest, std::shared_ptr<TextResult>, RequestHash> cache;
    if (auto it = cache.find(r); it != cache.end()) return it->second;
    if (cache.size() > 4096) cache.clear();
    auto result = compute(r);
    cache.emplace(r, result);
    return result;
}

} // namespace

std::shared_ptr<const TextResult> layoutText(const TextRequest& r) {
    // A text longer than its lines can show (a title without spaces, a to-do of megabytes) is laid
    // out from the part they can show, so its cost and its cache key stay those of a short text.
    if (auto lines = visibleLines(r); lines && r.text.size() > qsizetype(*lines) * unitsPerVisibleLine) {
        TextRequest shown = r;
        shown.text = visiblePart(r.text, *lines, r.truncation);
        return cachedLayout(shown);
    }
    return cachedLayout(r);
}

QFont TextResult::drawnFont() const {
    return drawingFont(font, unshaped);
}

const QList<QGlyphRun>& TextResult::glyphRuns(std::size_t line) const {
    if (runs_.size() != lines.size()) {
        runs_.clear();
        const QFont qf = drawnFont();
        std::optional<DigitCells> cells;
        if (font.monospacedDigit) cells = digitCells(QRawFont::fromFont(qf));
        for (auto& l : lines) {
            QTextLayout layout(l.text, qf);
            layout.beginLayout();
            QTextLine textLine = layout.createLine();
            if (textLine.isValid()) textLine.setPosition(QPointF(0, 0));
            layout.endLayout();
            QList<QGlyphRun> runs = layout.glyphRuns();
            if (cells) {
                double shift = 0;
                for (QGlyphRun& run : runs) {
                    QList<QPointF> pos = run.positions();
                    for (QPointF& q : pos)
                        q.rx() += shift;
                    run.setPositions(pos);
                    shift += spreadDigits(run, *cells);
                }
            }
            runs_.push_back(runs);
        }
    }
    return runs_.at(line);
}

void TextResult::draw(QPainter& p, const QRectF& frame, TextAlign align, const QColor& color,
                      bool strikethrough) const {
    const QFont qf = drawnFont();
    p.setPen(color);
    QFontMetricsF fm(qf);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double free = frame.width() - lines[i].width;
        double x = frame.x() + (align == TextAlign::leading  ? 0
                                : align == TextAlign::center ? free / 2
                                                             : free);
        double y = frame.y() + lineHeight * double(i);
        for (const QGlyphRun& run : glyphRuns(i))
            p.drawGlyphRun(QPointF(x, y), run);
        if (strikethrough) {
            double sy = y + fm.ascent() - fm.strikeOutPos();
            p.save();
            p.setPen(QPen(color, std::max(1.0, fm.lineWidth())));
            p.drawLine(QPointF(x, sy), QPointF(x + lines[i].width, sy));
            p.restore();
        }
    }
}

} // namespace qui
