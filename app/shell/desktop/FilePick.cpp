#include "FilePick.h"

#include <QFileDialog>

void pickFiles(std::function<void(const Paths&)> chosen) {
    auto* dialog = new QFileDialog(nullptr, QStringLiteral("Convert a File"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Both the built-in dialog and the desktop's own report local files here.
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [chosen](const QStringList& paths) {
        Paths files;
        for (const QString& path : paths)
            files.push_back(path.toStdString());
        if (!files.empty()) chosen(files);
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
