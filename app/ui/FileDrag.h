#pragma once
#include <QIcon>
#include <QRectF>
#include <QUrl>
#include <Qt>
#include <vector>

class QObject;

namespace qui {

// A drag of files out of the views: the URLs in order, the frame of the dragged item (all items share
// it) and the operations the destination may choose from.
struct FileDrag {
    std::vector<QUrl> urls;
    QRectF frame; // in host coordinates (points)
    Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
};

// The icon theme's icon for a file, chosen by its MIME type (a folder's for a folder).
QIcon fileIcon(const QString& path);
// The same icon drawn at `size` points and `scale` device pixels per point.
QImage fileIconImage(const QString& path, double size, double scale = 2);

// Starts a system drag of the files, with `source` as the drag's source object. Runs the drag's own
// event loop until it ends; answers the action the destination took.
Qt::DropAction execFileDrag(QObject* source, const FileDrag& drag, double scale);

} // namespace qui
