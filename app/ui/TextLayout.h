#pragma once
#include "Environment.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace qui {

struct TextRequest {
    QString text;
    Font font;
    std::optional<double> width;  // absent: ideal size, no wrapping except at line breaks
    std::optional<double> height; // absent: as many lines as the text needs
    std::optional<int> lineLimit;
    Truncation truncation = Truncation::tail;
    double minimumScaleFactor = 1;
    bool literal = false; // each character drawn as typed (see literalFont)
    bool operator==(const TextRequest&) const = default;
};

// A text broken into lines that fit the request.
class TextResult {
public:
    struct Line {
        QString text;
        double width = 0;
    };
    QSizeF size;
    std::vector<Line> lines;
    Font font;             // the font drawn with, after shrinking
    bool unshaped = false; // drawn glyph by glyph, without the font's substitutions
    double lineHeight = 0;

    // The Qt font the lines are drawn with.
    QFont drawnFont() const;
    // The glyphs that draw line `line`, positioned from the line's origin.
    const QList<QGlyphRun>& glyphRuns(std::size_t line) const;
    // Draws the lines in `frame`, each aligned by `align`.
    void draw(QPainter& p, const QRectF& frame, TextAlign align, const QColor& color,
              bool strikethrough) const;

private:
    mutable std::vector<QList<QGlyphRun>> runs_;
};

// Lays a text out for a request; results are cached, so asking again is cheap. A text longer than
// the request's lines can show is laid out from the part they can show (VisibleText.h).
std::shared_ptr<const TextResult> layoutText(const TextRequest& r);

} // namespace qui
