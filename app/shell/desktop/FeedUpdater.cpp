#include "FeedUpdater.h"

#include <QDesktopServices>
#include <QUrl>

void FeedUpdater::checkForUpdates() {
    QDesktopServices::openUrl(QUrl::fromUserInput(QString::fromStdString(feed_)));
}
