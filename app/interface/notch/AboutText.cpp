#include "AboutText.h"

#include "shell/BundleInfo.h"

QString aboutText(const BundleInfo& info) {
    return "Quillaby " + QString::fromStdString(info.version) +
           " · Help: " + QString::fromStdString(info.support) +
           "\nMP3 encoding by LAME (LGPL). Its source is available on request.";
}

QString shippedAboutText() {
    static const QString text = aboutText(BundleInfo::main());
    return text;
}
