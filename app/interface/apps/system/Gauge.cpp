#include "Gauge.h"

#include "ui/Qui.h"

#include <algorithm>
#include <cmath>

using namespace qui;

QString percentText(double value) {
    const double percent = std::isfinite(value) ? std::round(value * 100) : 0;
    return QString::number(static_cast<long long>(std::clamp(percent, -1e15, 1e15))) + "%";
}

View Gauge(double value, const QString& title, const QString& detail, const std::string& symbol,
           const QColor& color) {
    constexpr double ring = 78, line = 7;
    const double arc = std::isfinite(value) ? std::clamp(value, 0.01, 1.0) : 0.01;
    return VStack(Align::center, 7,
                  {
                      ZStack({
                                 Circle().stroke(white(0.12), line).id("gauge.track"),
                                 Circle()
                                     .trim(0, arc)
                                     .stroke(color, StrokeStyle{.width = line, .cap = Qt::RoundCap})
                                     .rotationEffect(-90)
                                     .animation(Animation::easeInOut(0.5), arc)
                                     .id("gauge.arc"),
                                 VStack(0,
                                        {
                                            Symbol(symbol).font(11).foregroundColor(white(0.6)),
                                            Text(percentText(value))
                                                .font(Font{15, Weight::semibold, Design::rounded, true}),
                                        }),
                             })
                          .frame(ring, ring),
                      Text(title).font(12, Weight::semibold),
                      Text(detail).font(10).foregroundColor(white(0.5)).lineLimit(1),
                  })
        .frame({.maxWidth = infinity});
}
