#pragma once
#include "core/Defaults.h"
#include "core/Workspace.h"
#include "shell/NotchModel.h"
#include "support/widgets/HostFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <unicode/locid.h>
#include <vector>

// Records what the pages ask of the file manager and the default applications.
class FakeWorkspace : public Workspace {
public:
    std::vector<std::vector<std::filesystem::path>> revealed;
    std::vector<std::filesystem::path> opened;
    std::vector<std::string> openedURLs;
    void reveal(const std::vector<std::filesystem::path>& paths) override { revealed.push_back(paths); }
    void open(const std::filesystem::path& path) override { opened.push_back(path); }
    void openURL(const std::string& url) override { openedURLs.push_back(url); }
};

// A page of the open notch (508 by 190 points) over a fresh model, on virtual time, with a fake
// workspace and in-memory defaults.
class PageTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        Defaults::install(defaults);
        Workspace::install(workspace);
        model = NotchModel::create();
        freshHost();
    }
    // A host that has shown nothing yet, so no state or animation carries over from an earlier show.
    void freshHost() {
        host = qui::Host::create();
        host->setSize({508, 190});
        host->dragStarter = [this](const qui::FileDrag& d) { drags.push_back(d); };
    }
    // The open notch on that page, as it stands once the opening has played.
    void open(const NotchMode& mode) {
        withAnimation(std::nullopt, [&] {
            model->mode.set(mode);
            model->expanded.set(true);
        });
    }
    void TearDown() override {
        model.reset();
        HostTest::TearDown();
        Workspace::install(nullptr);
    }
    // An empty file of that name in a fresh folder, so that its icon is the one of its kind.
    std::filesystem::path file(const std::string& name) {
        std::filesystem::path p = folder.path().toStdString() + "/" + name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "";
        return p;
    }
    void drag(QPointF from) {
        host->pressed(from);
        host->pointerMoved(from + QPointF(1, 0));
        host->released(from + QPointF(20, 0));
        queue->drain();
    }
    // Ages and dates written the American English way, for the tests that read them as text.
    static void writeDatesInAmericanEnglish() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en_US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
    // The first picture below `key`'s view (anywhere when `key` is empty).
    qui::Layout::Found image(const QString& key = {}) { return firstInside("Image", key); }

    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::shared_ptr<FakeWorkspace> workspace = std::make_shared<FakeWorkspace>();
    std::shared_ptr<NotchModel> model;
    std::vector<qui::FileDrag> drags;
    QTemporaryDir folder;
};
