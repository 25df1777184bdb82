#include "actions/UniformTypes.h"

#include <QMimeDatabase>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

// Our reading of the shared MIME database gives the answers Qt's gave before it, for every
// extension the installed database names (and a few its wildcards match).
namespace {
std::set<std::string> extensionsOfTheDatabase() {
    std::set<std::string> extensions = {"anim1", "animj", "1",   "9",    "c",   "h",    "ts",  "gz",
                                        "tar",   "so",    "bak", "pdf~", "x,v", "zzqq", "pdf", "JPG"};
    std::ifstream globs("/usr/share/mime/globs2");
    std::string line;
    while (std::getline(globs, line)) {
        const auto star = line.rfind(":*.");
        if (line.empty() || line[0] == '#' || star == std::string::npos) continue;
        std::string pattern = line.substr(star + 3);
        pattern = pattern.substr(0, pattern.find(':'));
        const auto dot = pattern.rfind('.');
        if (pattern.find_first_of("*?[") == std::string::npos)
            extensions.insert(dot == std::string::npos ? pattern : pattern.substr(dot + 1));
    }
    return extensions;
}

std::string qtType(const std::string& extension) {
    static const QMimeDatabase db;
    auto type = db.mimeTypeForFile(QStringLiteral("file.") + QString::fromStdString(extension),
                                   QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return "";
    return type.name().toStdString();
}

bool qtConforms(const std::string& mime, const std::string& parent) {
    static const QMimeDatabase db;
    auto type = db.mimeTypeForName(QString::fromStdString(mime));
    if (!type.isValid()) return false;
    auto matches = [&](const QString& name) {
        auto n = name.toStdString();
        if (parent.ends_with("/*")) return n.starts_with(parent.substr(0, parent.size() - 1));
        return n == parent;
    };
    if (matches(type.name())) return true;
    for (auto& alias : type.aliases())
        if (matches(alias)) return true;
    for (auto& ancestor : type.allAncestors())
        if (matches(ancestor)) return true;
    return false;
}
} // namespace

TEST(UniformTypes, EveryExtensionGetsTheTypeQtGives) {
    const auto extensions = extensionsOfTheDatabase();
    ASSERT_GT(extensions.size(), 500u) << "no shared MIME database";
    for (auto& extension : extensions)
        EXPECT_EQ(uniform_types::forExtension(extension), qtType(extension)) << extension;
    EXPECT_EQ(uniform_types::forExtension("pdf"), "application/pdf");
    EXPECT_EQ(uniform_types::forExtension(""), "");
}

TEST(UniformTypes, FamiliesFollowAliasesAndParentsAsQtDoes) {
    std::set<std::string> types;
    for (auto& extension : extensionsOfTheDatabase())
        if (auto type = qtType(extension); !type.empty()) types.insert(type);
    // Aliases and names the database doesn't know.
    types.insert({"application/x-pdf", "image/jpg", "audio/x-wav", "text/x-unknown-thing", "nonsense"});
    for (auto& type : types)
        for (const char* parent : {"application/pdf", "image/*", "video/*", "audio/*", "text/plain",
                                   "application/xml", "application/zip"})
            EXPECT_EQ(uniform_types::conforms(type, parent), qtConforms(type, parent))
                << type << " ⊂ " << parent;
    EXPECT_TRUE(uniform_types::conforms("application/x-pdf", "application/pdf"));
    EXPECT_TRUE(uniform_types::conforms("image/svg+xml", "application/xml"));
    EXPECT_FALSE(uniform_types::conforms("image/png", "video/*"));
}

TEST(UniformTypes, KnownTypesAreTheDatabasesOwnNames) {
    static const QMimeDatabase db;
    for (const char* name : {"image/avif", "image/png", "application/pdf", "image/jpg", "application/x-pdf",
                             "image/x-nothing", ""}) {
        auto type = db.mimeTypeForName(name);
        EXPECT_EQ(uniform_types::known(name), type.isValid() && type.name().toStdString() == name) << name;
    }
}
