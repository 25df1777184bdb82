#include "Symbols.h"

#include <QFile>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace qui {
namespace {

// Sorted by name for lookup.
constexpr std::array table = std::to_array<SymbolGlyph>({
    {"arrow.down.right.and.arrow.up.left", "close_fullscreen", 0xf1cf},
    {"arrow.triangle.2.circlepath", "sync", 0xe627},
    {"backward.fill", "fast_rewind", 0xe020},
    {"battery.75percent", "battery_5_bar", 0xebd4},
    {"bolt.fill", "bolt", 0xea0b},
    {"calendar", "calendar_today", 0xe935},
    {"checklist", "checklist", 0xe6b1},
    {"checkmark", "check", 0xe5ca},
    {"checkmark.circle.fill", "check_circle", 0xe86c},
    {"chevron.down", "expand_more", 0xe5cf},
    {"chevron.up", "expand_less", 0xe5ce},
    {"circle", "radio_button_unchecked", 0xe836},
    {"clock.arrow.circlepath", "history", 0xe889},
    {"cpu", "memory", 0xe322},
    {"doc", "insert_drive_file", 0xe24d},
    {"doc.on.clipboard.fill", "content_paste", 0xe14f},
    {"doc.richtext", "article", 0xef42},
    {"doc.text", "description", 0xe873},
    {"ellipsis", "more_horiz", 0xe5d3},
    {"exclamationmark.triangle.fill", "warning", 0xe002},
    {"eyedropper", "colorize", 0xe3b8},
    {"forward.fill", "fast_forward", 0xe01f},
    {"gauge.with.dots.needle.50percent", "speed", 0xe9e4},
    {"gearshape", "settings", 0xe8b8},
    {"gearshape.fill", "settings", 0xe8b8},
    {"house.fill", "home", 0xe88a},
    {"internaldrive", "storage", 0xe1db},
    {"link", "link", 0xe157},
    {"magnifyingglass", "search", 0xe8b6},
    {"magnifyingglass.circle.fill", "search", 0xe8b6},
    {"memorychip", "developer_board", 0xe30d},
    {"music.note", "music_note", 0xe405},
    {"music.quarternote.3", "library_music", 0xe030},
    {"note.text", "sticky_note_2", 0xf1fc},
    {"pause.fill", "pause", 0xe034},
    {"person.crop.square", "account_box", 0xe851},
    {"photo", "image", 0xe3f4},
    {"photo.fill", "photo", 0xe410},
    {"photo.on.rectangle", "collections", 0xe3b6},
    {"photo.stack", "photo_library", 0xe413},
    {"play.fill", "play_arrow", 0xe037},
    {"plus", "add", 0xe145},
    {"rectangle.portrait", "crop_portrait", 0xe3c5},
    {"rectangle.portrait.fill", "stay_current_portrait", 0xe0d4},
    {"rectangle.topthird.inset.filled", "web_asset", 0xe069},
    {"sparkles.rectangle.stack", "auto_awesome_motion", 0xe661},
    {"speaker.slash.fill", "volume_off", 0xe04f},
    {"speaker.wave.2.fill", "volume_up", 0xe050},
    {"square", "crop_square", 0xe3c6},
    {"square.split.2x2", "grid_view", 0xe9b0},
    {"square.stack.3d.down.right", "layers", 0xe53b},
    {"text.alignleft", "format_align_left", 0xe236},
    {"text.viewfinder", "document_scanner", 0xe5fa},
    {"timer", "timer", 0xe425},
    {"tray.and.arrow.down.fill", "move_to_inbox", 0xe168},
    {"tray.full.fill", "inbox", 0xe156},
    {"waveform", "graphic_eq", 0xe1b8},
    {"waveform.badge.plus", "library_add", 0xe02e},
    {"waveform.path", "ssid_chart", 0xeb66},
    {"xmark", "close", 0xe5cd},
    {"xmark.circle.fill", "cancel", 0xe5c9},
});

constexpr double unitSize = 64; // glyph outlines are cached at this size and scaled

const QRawFont& iconFont() {
    static const QRawFont font(materialIconsFile(), unitSize);
    return font;
}

} // namespace

std::span<const SymbolGlyph> symbolTable() {
    return table;
}

const SymbolGlyph* findSymbol(std::string_view name) {
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const SymbolGlyph& g, std::string_view n) { return g.name < n; });
    return it != table.end() && it->name == name ? &*it : nullptr;
}

QString materialIconsFile() {
    return QStringLiteral(
        "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
}

QPainterPath symbolPath(std::string_view name, double size) {
    static std::map<char32_t, QPainterPath> unitPaths;
    const SymbolGlyph* g = findSymbol(name);
    if (!g || !iconFont().isValid()) return {};
    auto it = unitPaths.find(g->codepoint);
    if (it == unitPaths.end()) {
        char32_t cp = g->codepoint;
        auto glyphs = iconFont().glyphIndexesForString(QString::fromUcs4(&cp, 1));
        QPainterPath path;
        if (!glyphs.isEmpty() && glyphs[0] != 0) {
            path = iconFont().pathForGlyph(glyphs[0]);
            // The icon's em box runs from the ascent above the baseline to the descent below;
            // move it to (0, 0) – (unitSize, unitSize).
            double em = iconFont().ascent() + iconFont().descent();
            double advance = iconFont().advancesForGlyphIndexes(glyphs).value(0).x();
            QTransform t;
            t.scale(unitSize / std::max(em, 1.0), unitSize / std::max(em, 1.0));
            t.translate((em - advance) / 2, iconFont().ascent());
            path = t.map(path);
        }
        it = unitPaths.emplace(g->codepoint, path).first;
    }
    return QTransform::fromScale(size / unitSize, size / unitSize).map(it->second);
}

namespace {

void paintGlyph(QPainter& p, const QPainterPath& path, double size, Weight weight, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
    double thicken = weight == Weight::bold       ? 0.045
                     : weight == Weight::semibold ? 0.03
                     : weight == Weight::medium   ? 0.015
                                                  : 0;
    if (thicken > 0) {
        QPen pen(color, size * thicken);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

// Symbols drawn at the same size, weight, colour and scale are rasterised once: filling their
// curves is most of the cost of drawing a page.
const QImage& rasterised(const SymbolGlyph& g, double size, Weight weight, const QColor& color, double dpr) {
    struct Key {
        char32_t cp;
        double size;
        int weight;
        QRgb rgba;
        double dpr;
        bool operator<(const Key& o) const {
            return std::tie(cp, size, weight, rgba, dpr) < std::tie(o.cp, o.size, o.weight, o.rgba, o.dpr);
        }
    };
    static std::map<Key, QImage> cache;
    Key k{g.codepoint, size, int(weight), color.rgba(), dpr};
    if (auto it = cache.find(k); it != cache.end()) return it->second;
    if (cache.size() > 512) cache.clear();
    int px = int(std::ceil(size * dpr)) + 2; // a pixel of room on each side for the thickened outline
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    img.setDevicePixelRatio(dpr);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.translate(1 / dpr, 1 / dpr);
        paintGlyph(ip, symbolPath(g.name, size), size, weight, color);
    }
    return cache.emplace(k, std::move(img)).first->second;
}

} // namespace

void drawSymbol(QPainter& p, std::string_view name, const QRectF& box, double size, Weight weight,
                const QColor& color) {
    const SymbolGlyph* g = findSymbol(name);
    if (!g || size <= 0) return;
    QPointF origin = box.center() - QPointF(size / 2, size / 2);
    const QTransform& t = p.worldTransform();
    const double dpr = p.device()->devicePixelRatioF();
    if (t.type() <= QTransform::TxTranslate) {
        // Snapped to the device pixel grid, so the cached picture is copied, not resampled.
        QPointF device = t.map(origin) * dpr;
        QPointF snapped(std::round(device.x()) / dpr, std::round(device.y()) / dpr);
        const QImage& img = rasterised(*g, size, weight, color, dpr);
        p.save();
        p.setTransform(QTransform());
        p.drawImage(snapped - QPointF(1 / dpr, 1 / dpr), img);
        p.restore();
        return;
    }
    QPainterPath path = symbolPath(name, size);
    path.translate(origin);
    paintGlyph(p, path, size, weight, color);
}

QImage symbolImage(std::string_view name, double size, const QColor& color, double scale) {
    int px = int(std::ceil(size * scale));
    QImage img(px, px, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(scale);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    drawSymbol(p, name, QRectF(0, 0, size, size), size, Weight::regular, color);
    return img;
}

} // namespace qui
