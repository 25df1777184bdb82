#include "UniformTypes.h"

#include <QMimeDatabase>
#include <QMimeType>

namespace uniform_types {

std::string forExtension(const std::string& extension) {
    if (extension.empty()) return "";
    static const QMimeDatabase db;
    auto type = db.mimeTypeForFile(QStringLiteral("file.") + QString::fromStdString(extension),
                                   QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return "";
    return type.name().toStdString();
}

bool conforms(const std::string& mime, const std::string& parent) {
    static const QMimeDatabase db;
    auto type = db.mimeTypeForName(QString::fromStdString(mime));
    if (!type.isValid()) return false;
    auto matches = [&](const QString& name) {
        auto n = name.toStdString();
        if (parent.size() > 2 && parent.ends_with("/*"))
            return n.starts_with(parent.substr(0, parent.size() - 1));
        return n == parent;
    };
    if (matches(type.name())) return true;
    for (auto& alias : type.aliases())
        if (matches(alias)) return true;
    for (auto& ancestor : type.allAncestors())
        if (matches(ancestor)) return true;
    return false;
}

bool known(const std::string& mime) {
    static const QMimeDatabase db;
    auto type = db.mimeTypeForName(QString::fromStdString(mime));
    return type.isValid() && type.name().toStdString() == mime;
}
} // namespace uniform_types
