#pragma once
#include "ui/View.h"

#include <QColor>
#include <QString>
#include <string>

// One ring gauge: a faint full ring with the value's arc over it in `color` (from the top,
// clockwise; at least a dot, at most the whole ring; its changes ease over half a second), the
// symbol and the rounded percentage in its middle, then the title and a one-line detail below.
// Takes all the width offered.
qui::View Gauge(double value, const QString& title, const QString& detail, const std::string& symbol,
                const QColor& color);

// The value as a whole percentage, halves away from zero and not clamped: 0.125 reads "13%".
QString percentText(double value);
