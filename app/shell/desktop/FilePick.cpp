#include "FilePick.h"

#include <QFileDialog>
#include <QUrl>

void pickFiles(std::function<void(const Urls&)> chosen) {
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Convert a File"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::urlsSelected, dialog, [chosen](const QList<QUrl>& urls) {
        Urls files;
        for (const QUrl& url : urls)
            if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
        if (!files.empty()) chosen(files);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
