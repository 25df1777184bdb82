#include "UpdateCheck.h"

#include <QMessageBox>

UpdateCheck::UpdateCheck(const BundleInfo& info, std::function<void()> closeNotch)
    : website_(info.website), closeNotch_(std::move(closeNotch)) {
    if (!info.updateFeed.empty()) updater_ = std::make_unique<FeedUpdater>(info.updateFeed);
}

std::string UpdateCheck::notSetUpDetail(const std::string& website) {
    return "Copies downloaded from " + website + " update themselves.";
}

void UpdateCheck::check() {
    if (updater_) {
        if (closeNotch_) closeNotch_();
        updater_->checkForUpdates();
        return;
    }
    // Modal to the application, without holding up the main loop while it is open.
    auto* alert = new QMessageBox(QMessageBox::Information, QStringLiteral("Quillaby"),
                                  QString::fromUtf8(notSetUpMessage), QMessageBox::Ok);
    alert->setInformativeText(QString::fromStdString(notSetUpDetail(website_)));
    alert->setDefaultButton(QMessageBox::Ok);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->show();
    alert->raise();
    alert->activateWindow();
}
