#include "ui/Qui.h"

#include <QFile>
#include <QRawFont>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

using namespace qui;
namespace fs = std::filesystem;

namespace {
// Material Icons names and code points as the font package lists them.
std::map<std::string, char32_t> materialCodepoints() {
    std::map<std::string, char32_t> out;
    QFile f("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    if (!f.open(QIODevice::ReadOnly)) return out;
    QRegularExpression row(R"re("([a-z0-9_]+)":\s*([0-9a-f]+),)re");
    for (auto it = row.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();) {
        auto m = it.next();
        out[m.captured(1).toStdString()] = char32_t(m.captured(2).toUInt(nullptr, 16));
    }
    return out;
}

// Symbol names written in the application's sources: arguments of the symbol-taking views, string
// literals on lines about symbols, and the third of three literals in a table row ("id", "Title",
// "symbol") as the catalogue and the mini-app list write them.
std::set<std::string> symbolNamesInSources(const fs::path& app) {
    const QRegularExpression calls(R"re((?:Symbol|IconButton|TabButton|symbolImage)\(\s*"([^"]+)")re");
    const QRegularExpression label(R"re(Label\([^;]*?,\s*"([^"]+)"\))re");
    const QRegularExpression literal(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)+)")re");
    const QRegularExpression row(
        R"re("[^"]*"\s*,\s*"[A-Z0-9][^"]*"\s*,\s*"([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re");
    const QRegularExpression notSymbol(
        R"re(\.(json|txt|png|pl|desktop|so|plist)$|^(com|org|local|me|in|public)\.)re");
    std::set<std::string> names;
    for (auto& e : fs::recursive_directory_iterator(app)) {
        if (!e.is_regular_file()) continue;
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        if (e.path().parent_path().filename() == "ui") continue; // the kit itself names no symbols to draw
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            QString l = QString::fromStdString(line);
            auto take = [&](const QRegularExpression& re) {
                for (auto it = re.globalMatch(l); it.hasNext();) {
                    QString name = it.next().captured(1);
                    if (!notSymbol.match(name).hasMatch()) names.insert(name.toStdString());
                }
            };
            take(calls);
            take(label);
            take(row);
            if (l.contains("symbol", Qt::CaseInsensitive)) take(literal);
        }
    }
    return names;
}
} // namespace

TEST(Symbols, EveryTableEntryIsAGlyphOfTheIconFont) {
    auto codepoints = materialCodepoints();
    ASSERT_GT(codepoints.size(), 2000u);
    QRawFont font(materialIconsFile(), 24);
    ASSERT_TRUE(font.isValid());
    std::string previous;
    for (const SymbolGlyph& g : symbolTable()) {
        std::string material(g.material);
        ASSERT_TRUE(codepoints.count(material)) << g.name << " → " << material;
        EXPECT_EQ(codepoints[material], g.codepoint) << g.name;
        EXPECT_TRUE(font.supportsCharacter(g.codepoint)) << g.name;
        EXPECT_LT(previous, std::string(g.name)) << "the table is kept sorted for lookup";
        previous = std::string(g.name);
        EXPECT_EQ(findSymbol(g.name), &g);
        EXPECT_FALSE(symbolPath(g.name, 20).isEmpty()) << g.name;
        QRectF box = symbolPath(g.name, 20).boundingRect();
        EXPECT_TRUE(QRectF(-0.5, -0.5, 21, 21).contains(box)) << g.name; // drawn inside its 20-point box
    }
    EXPECT_EQ(findSymbol("no.such.symbol"), nullptr);
}

TEST(Symbols, EveryNameTheApplicationUsesHasAGlyph) {
    auto names = symbolNamesInSources(fs::path(QUILLABY_SOURCE_DIR) / "app");
    EXPECT_TRUE(names.count("photo")) << "the scan should see the catalogue's symbols";
    for (const std::string& name : names)
        EXPECT_NE(findSymbol(name), nullptr) << "no glyph for \"" << name << "\"";
}

TEST(Symbols, ASymbolIsDrawnInTheForegroundColourInItsBox) {
    View v = Symbol("xmark.circle.fill").font(40).foregroundColor(green).id("s");
    Layout l = layout(v, {40, 40});
    EXPECT_EQ(l.find("s").frame, QRectF(0, 0, 40, 40));
    QImage img = render(v, {40, 40}, 1);
    EXPECT_EQ(QColor(img.pixel(20, 8)).rgb(), green.rgb()); // the disc above the cross
    EXPECT_EQ(qAlpha(img.pixel(20, 20)), 0);                // the cross is cut out
    EXPECT_EQ(qAlpha(img.pixel(1, 1)), 0);
}
