#include "CapturePanel.h"

#include "core/Applications.h"
#include "core/Workspace.h"
#include "interface/PillButton.h"
#include "miniapps/capture/Scrivlet.h"
#include "shell/BundleInfo.h"
#include "ui/Qui.h"

using namespace qui;

View CapturePanel(std::function<void()> capture) {
    const bool installed = scrivlet::installed(Applications::shared());
    auto line = [](const char* words) { return Text(words).font(12).foregroundColor(white(0.6)); };
    auto getScrivlet = [] {
        const std::string site = BundleInfo::main().website;
        if (!site.empty()) Workspace::shared().openURL("https://" + site);
    };
    std::vector<View> rows{Symbol("text.viewfinder").font(30)};
    if (installed) {
        rows.push_back(line("Copy text from any part of the screen with Scrivlet."));
        rows.push_back(PillButton("Capture text", std::move(capture)));
    } else {
        rows.push_back(line("Copy text from images, videos and PDFs with Scrivlet."));
        rows.push_back(PillButton("Get Scrivlet", getScrivlet));
    }
    return VStack(Align::center, 10, std::move(rows)).frame({.maxWidth = infinity, .maxHeight = infinity});
}
