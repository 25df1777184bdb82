#include "Fonts.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace qui {
namespace {
QString pick(const QStringList& wanted) {
    const QStringList families = QFontDatabase::families();
    for (const QString& w : wanted)
        if (families.contains(w, Qt::CaseInsensitive)) return w;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}
} // namespace

QString systemFamily() {
    static const QString family = pick({"Inter", "Inter Variable"});
    return family;
}

QString monospacedFamily() {
    static const QString family = pick({"DejaVu Sans Mono"});
    return family;
}

QFont qtFont(const Font& f) {
    QFont q(f.design == Design::monospaced ? monospacedFamily() : systemFamily());
    q.setPixelSize(std::max(1, int(std::lround(f.size))));
    q.setWeight(QFont::Weight(int(f.weight)));
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setStyleStrategy(QFont::PreferAntialias);
    return q;
}

} // namespace qui
