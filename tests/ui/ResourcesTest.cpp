#include "ui/Fonts.h"
#include "ui/Qui.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qui;

TEST(Resources, TheSystemAndMonospacedFontsAreInterAndDejaVu) {
    EXPECT_EQ(systemFamily(), "Inter");
    EXPECT_EQ(monospacedFamily(), "DejaVu Sans Mono");
    QFont semibold = qtFont(Font{13, Weight::semibold});
    EXPECT_EQ(semibold.pixelSize(), 13);
    EXPECT_EQ(semibold.weight(), QFont::DemiBold);
    EXPECT_EQ(qtFont(Font{9, Weight::medium, Design::monospaced}).family(), "DejaVu Sans Mono");
}

TEST(Resources, FileIconsComeFromTheIconThemeByKind) {
    QTemporaryDir dir;
    auto ink = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qAlpha(img.pixel(x, y)) > 0;
        return n;
    };
    QImage png = fileIconImage(dir.filePath("photo.png"), 32);
    QImage pdf = fileIconImage(dir.filePath("paper.pdf"), 32);
    QImage folder = fileIconImage(dir.path(), 32);
    EXPECT_EQ(png.size(), QSize(64, 64));
    EXPECT_GT(ink(png), 200);
    EXPECT_GT(ink(folder), 200);
    EXPECT_NE(png, pdf);
    EXPECT_NE(png, folder);
    EXPECT_FALSE(fileIcon(dir.filePath("photo.png")).isNull());
}
