#pragma once
#include <QString>

struct BundleInfo;

// The About text of the settings page: the version and the support address on the first line, the
// LAME notice on the second. A missing version leaves its place empty.
QString aboutText(const BundleInfo& info);
// The About text of the running bundle's info.json, read once.
QString shippedAboutText();
