/*
 * Tests the settings page. The fixture opens settings mode, counts each post of two shell
 * notifications, and hosts the panel 508 by 460 with a fake login item and a fixed about text.
 * Because the same option words ("Off", "On", "Best") appear in several rows, segment() picks the
 * option whose vertical centre lies within a point of the row label's. selected() reads the
 * selection from the text colour. Tests cover defaults on display, typed values stored by clicks,
 * hand-edited values, the login item, the buttons, the about text and quitting.
 */
#include "interface/notch/SettingsPanel.h"
#include "core/NotificationCenter.h"
#include "interface/notch/AboutText.h"
#include "miniapps/Notifications.h"
#include "shell/BundleInfo.h"
#include "shell/ShellNotifications.h"
#include "support/FakeServices.h"
#include "support/widgets/PageFixture.h"
#include "support/widgets/SameColor.h"

#include <QCoreApplication>
#include <QTimer>
#include <climits>
#include <map>

using namespace qui;

namespace {

// Each row's options, in order, as the page lists them.
const std::vector<std::pair<const char*, std::vector<QString>>> segmentRows = {
    {"Open the panel", {"When I point at it", "When I click it"}},
    {"Top of my screen", {"Automatic", "Notch", "Island"}},
    {"Animation", {"Smooth", "Bouncy", "Snappy", "Stretch", "Glide"}},
    {"Clipboard history", {"Off", "On"}},
    {"Sound quality", {"Good", "High", "Best"}},
    {"Image quality", {"Small file", "Balanced", "Best"}},
    {"Save results", {"Next to the original", "In Downloads"}},
    {"Open at login", {"Off", "On"}},
};

// Finds a row's option list by its label in segmentRows; callers pass only labels taken from that
// table.
const std::vector<QString>& optionsOf(const std::string& row) {
    return std::find_if(segmentRows.begin(), segmentRows.end(), [&](auto& r) { return r.first == row; })
        ->second;
}
} // namespace

class SettingsPanelTest : public PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        open(NotchMode::settings());
        // The subscriptions are kept in observers and counted per name in posted, so tests can
        // assert how many times each notification was sent.
        for (const char* name : {notchScreenParametersChanged, notchCheckForUpdates})
            observers.push_back(NotificationCenter::shared().observe(name, [this, name] { ++posted[name]; }));
        // Tall enough to lay every row out in view.
        host->setSize({508, 460});
    }
    void TearDown() override {
        // Subscriptions are dropped before the base teardown, so no handler runs against a
        // torn-down fixture.
        observers.clear();
        PageTest::TearDown();
    }
    void showPage() {
        // The about text contains a newline, so it is laid out as two lines.
        show([this] { return SettingsPanel(model, login, "Quillaby 1.2 · Help: help@example.org\nLAME"); });
    }
    // Every settings change rebuilds the views, as the shell does for the panel.
    void rebuildOnSettingsChanges() {
        // Invalidates the host on every stored change, so the selection read after a click
        // reflects the value that was just written.
        observers.push_back(Defaults::standard().observe([this](const std::string&) { host->invalidate(); }));
    }
    // A segment of a row: the option's text in that row.
    Layout::Found segment(const char* row, const QString& option) {
        // The row label's vertical centre; an option counts as part of the row when its own centre
        // is within one point of it.
        const double y = find(row).frame.center().y();
        for (auto& f : host->layout().findAll(option))
            if (std::abs(f.frame.center().y() - y) < 1) return f;
        // An empty result means the option is absent from the row, which clickSegment turns into a
        // failed assertion.
        return {};
    }
    // The options of a row shown as selected (black on the white capsule).
    std::vector<QString> selected(const char* row, const std::vector<QString>& options) {
        std::vector<QString> out;
        for (const auto& o : options)
            if (sameColor(segment(row, o).color, black())) out.push_back(o);
        return out;
    }
    void clickSegment(const char* row, const QString& option) {
        auto s = segment(row, option);
        ASSERT_TRUE(s) << row << " " << option.toStdString();
        click(s.frame.center());
    }

    std::shared_ptr<FakeLoginItem> login = std::make_shared<FakeLoginItem>();
    std::vector<Subscription> observers;
    std::map<std::string, int> posted;
};

TEST_F(SettingsPanelTest, RowsStandInOrderWithTheirControlsAfterTheLabelColumn) {
    showPage();
    auto heading = find("Settings"), quit = find("Quit");
    ASSERT_TRUE(heading && quit);
    EXPECT_EQ(heading.frame.left(), 0);
    // Quit's trailing edge sits 13 points in from the 508-point width.
    EXPECT_NEAR(quit.frame.right(), 508 - 13, 1e-9);
    const char* labels[] = {"Mini apps",         "Open the panel", "Top of my screen", "Animation",
                            "Clipboard history", "Sound quality",  "Image quality",    "Save results",
                            "Updates",           "About",          "Open at login"};
    // Each label must start below the one before it, beginning under the heading.
    double previous = heading.frame.bottom();
    for (const char* label : labels) {
        auto l = find(label);
        ASSERT_TRUE(l) << label;
        EXPECT_EQ(l.frame.left(), 0) << label;
        EXPECT_GT(l.frame.top(), previous) << label;
        EXPECT_NEAR(l.color.alphaF(), 0.7, 0.005) << label;
        previous = l.frame.bottom();
    }
    // Controls start right after the 110-point label column and the stack's spacing.
    EXPECT_NEAR(find("Choose and arrange…").frame.left(), 110 + 8 + 13, 1e-9);
    // A segment's text starts 3 + 11 points inside the control, at 132.
    EXPECT_NEAR(segment("Animation", "Smooth").frame.left(), 110 + 8 + 3 + 11, 1e-9);
    EXPECT_NEAR(find("Check for Updates…").frame.left(), 110 + 8 + 13, 1e-9);
}

// The login item reports on, so "Open at login" shows On, while every stored row shows its default
// with nothing written.
TEST_F(SettingsPanelTest, EmptyDefaultsShowTheDefaultOfEveryRow) {
    login->on = true;
    showPage();
    const std::map<std::string, QString> expected = {
        {"Open the panel", "When I point at it"},
        {"Top of my screen", "Automatic"},
        {"Animation", "Smooth"},
        {"Clipboard history", "On"},
        {"Sound quality", "High"},
        {"Image quality", "Balanced"},
        {"Save results", "Next to the original"},
        {"Open at login", "On"},
    };
    for (const auto& [row, options] : segmentRows)
        EXPECT_EQ(selected(row, options), std::vector<QString>{expected.at(row)}) << row;
    EXPECT_EQ(defaults->writes(), 0) << "showing writes nothing";
}

// Each stored value is a bool for two-way rows and an integer index otherwise; for example, Glide
// is the fifth animation, stored as 4.
TEST_F(SettingsPanelTest, ClicksStoreTypedValuesAtOnce) {
    rebuildOnSettingsChanges();
    showPage();
    struct Case {
        const char* row;
        const char* option;
        const char* key;
        Value stored;
    } cases[] = {
        {"Open the panel", "When I click it", "openOnClick", true},
        {"Open the panel", "When I point at it", "openOnClick", false},
        {"Top of my screen", "Notch", "screenShape", std::int64_t(1)},
        {"Clipboard history", "Off", "clipboardHistory", false},
        {"Sound quality", "Best", "soundQuality", std::int64_t(2)},
        {"Sound quality", "Good", "soundQuality", std::int64_t(0)},
        {"Image quality", "Small file", "imageQuality", std::int64_t(0)},
        {"Save results", "In Downloads", "saveToDownloads", true},
        {"Animation", "Glide", "openStyle", std::int64_t(4)},
    };
    for (const auto& c : cases) {
        clickSegment(c.row, c.option);
        queue->advance(1); // the animation preview closes and opens the notch
        EXPECT_EQ(defaults->object(c.key), c.stored) << c.row << " " << c.option;
        EXPECT_EQ(selected(c.row, optionsOf(c.row)), std::vector<QString>{c.option}) << c.row;
    }
}

// Island is the third shape, stored as 2. Clicking it again posts again, and other rows post
// nothing.
TEST_F(SettingsPanelTest, TheScreenShapeMakesTheShellMeasureOnEveryClick) {
    showPage();
    clickSegment("Top of my screen", "Island");
    EXPECT_EQ(defaults->object("screenShape"), Value(std::int64_t(2)));
    EXPECT_EQ(posted[notchScreenParametersChanged], 1);
    clickSegment("Top of my screen", "Island");
    EXPECT_EQ(posted[notchScreenParametersChanged], 2) << "the selected shape measures again";
    clickSegment("Open the panel", "When I click it");
    EXPECT_EQ(posted[notchScreenParametersChanged], 2) << "only the shape row";
}

// Bouncy is already stored as 1, yet clicking it writes again and replays the preview: the notch
// collapses and reopens in settings 0.7 later.
TEST_F(SettingsPanelTest, TheSelectedAnimationReplaysItsPreview) {
    defaults->set("openStyle", 1);
    showPage();
    const int writes = defaults->writes();
    clickSegment("Animation", "Bouncy");
    EXPECT_EQ(defaults->writes(), writes + 1) << "written again";
    EXPECT_EQ(defaults->object("openStyle"), Value(std::int64_t(1)));
    EXPECT_FALSE(model->expanded()) << "the preview closes the notch";
    queue->advance(0.7);
    EXPECT_TRUE(model->expanded()) << "and opens it again";
    EXPECT_EQ(model->mode(), NotchMode::settings());
}

// Values edited into the settings file by hand show as the settings' readers take them; a number no
// segment stands for selects none.
TEST_F(SettingsPanelTest, HandEditedValuesShowAsTheirReadersTakeThem) {
    struct Case {
        const char* key;
        Value stored;
        const char* row;
        std::vector<QString> selected;
    } cases[] = {
        {"openStyle", std::int64_t(7), "Animation", {}},
        {"screenShape", std::int64_t(-1), "Top of my screen", {}},
        {"soundQuality", std::int64_t(LLONG_MAX), "Sound quality", {}},
        {"imageQuality", std::int64_t(INT_MAX) + 1, "Image quality", {}},
        {"imageQuality", std::int64_t(2), "Image quality", {"Best"}},
        // Not an integer: the default.
        {"soundQuality", "2", "Sound quality", {"High"}},
        {"openStyle", 2.0, "Animation", {"Smooth"}},
        {"imageQuality", Array{Value(2)}, "Image quality", {"Balanced"}},
        // Booleans are read leniently.
        {"saveToDownloads", "yes", "Save results", {"In Downloads"}},
        {"openOnClick", std::int64_t(5), "Open the panel", {"When I click it"}},
        {"clipboardHistory", Array{}, "Clipboard history", {"Off"}},
    };
    // A fresh host, sized again, builds the page anew from each stored value.
    for (const auto& c : cases) {
        defaults->set(c.key, c.stored);
        freshHost();
        host->setSize({508, 460});
        showPage();
        EXPECT_EQ(selected(c.row, optionsOf(c.row)), c.selected) << c.key;
    }
}

// The segment shows what the login item reports after each call, so a refused registration stays
// Off even though enable was called.
TEST_F(SettingsPanelTest, OpenAtLoginSwitchesAndShowsWhatTheSystemDid) {
    rebuildOnSettingsChanges();
    showPage();
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"Off"});
    clickSegment("Open at login", "On");
    EXPECT_EQ(login->enables, 1);
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"On"});
    clickSegment("Open at login", "Off");
    EXPECT_EQ(login->disables, 1);
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"Off"});

    // A registration that waits for approval, or is refused, leaves "Off" at once.
    login->refuses = true;
    clickSegment("Open at login", "On");
    EXPECT_EQ(login->enables, 2);
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"Off"});
    EXPECT_EQ(defaults->writes(), 0) << "the login item is not a stored setting";
}

// Invalidating and draining the queue keep the earlier state; only a newly made page reads the
// login item again.
TEST_F(SettingsPanelTest, TheLoginStateIsReadEachTimeThePageIsMade) {
    showPage();
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"Off"});
    login->on = true; // switched on elsewhere
    host->invalidate();
    queue->drain();
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"Off"})
        << "kept while the page stays";
    freshHost();
    host->setSize({508, 460});
    showPage();
    EXPECT_EQ(selected("Open at login", {"Off", "On"}), std::vector<QString>{"On"});
}

TEST_F(SettingsPanelTest, TheButtonsGoToArrangeAndAskForTheUpdateCheck) {
    showPage();
    click(centre("Check for Updates…"));
    EXPECT_EQ(posted[notchCheckForUpdates], 1);
    click(centre("Choose and arrange…"));
    EXPECT_EQ(model->mode(), NotchMode::arrange());
}

TEST_F(SettingsPanelTest, TheAboutTextWrapsBelowItsLabelInSmallGreyType) {
    showPage();
    auto about = find("Quillaby 1.2 · Help: help@example.org\nLAME");
    ASSERT_TRUE(about);
    EXPECT_EQ(about.lines.size(), 2u);
    EXPECT_NEAR(about.color.alphaF(), 0.5, 0.005);
    // 118 is the 110-point label column plus 8 of spacing.
    EXPECT_NEAR(about.frame.left(), 118, 1e-9);
    // The about text is centred vertically on its label's line.
    EXPECT_NEAR(find("About").frame.center().y(), about.frame.center().y(), 1e-9);
}

TEST(AboutText, NamesTheVersionTheSupportAddressAndTheEncoder) {
    BundleInfo info;
    info.version = "0.1.0";
    info.support = "support@quillaby.app";
    EXPECT_EQ(aboutText(info), "Quillaby 0.1.0 · Help: support@quillaby.app\n"
                               "MP3 encoding by LAME (LGPL). Its source is available on request.");
    info.version.clear();
    // With an empty version, the two spaces around where the version stood are both kept.
    EXPECT_TRUE(aboutText(info).startsWith("Quillaby  · Help: support@quillaby.app\n"));
}

TEST_F(SettingsPanelTest, QuitEndsTheApplicationAtOnce) {
    showPage();
    // The click is queued so it runs inside exec(). A 10-second timer exits with code 1 as a
    // fallback, so a return of 0 shows that Quit ended the loop.
    QTimer::singleShot(0, [&] { click(centre("Quit")); });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the main loop ended through quit, not the time limit";
}
