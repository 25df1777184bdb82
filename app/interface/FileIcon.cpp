#include "FileIcon.h"

#include "ui/FileDrag.h"

using namespace qui;

View FileIcon(const std::filesystem::path& path, double side) {
    // Drawn at twice the point size, so it stays sharp on the panel and in snapshots.
    QImage picture = fileIconImage(QString::fromStdString(path.string()), side, 2);
    return Image(picture).resizable().frame(side, side);
}
