#include "SettingsPanel.h"

#include "SettingRow.h"
#include "core/LoginItem.h"
#include "core/NotificationCenter.h"
#include "core/Settings.h"
#include "core/Weakly.h"
#include "interface/PillButton.h"
#include "interface/Segments.h"
#include "miniapps/Notifications.h"
#include "shell/NotchModel.h"
#include "shell/ShellNotifications.h"
#include "ui/Qui.h"

#include <QCoreApplication>
#include <climits>

using namespace qui;

namespace {
// A row of segments over one setting: a boolean shows false as segment 0 and true as segment 1; an
// integer is the index of its segment.
struct Choice {
    QString label;
    std::vector<QString> options;
    SettingKey key;
    // Runs after every write, also when the selected segment was clicked again.
    std::function<void()> after = {};
};

// The segment the setting selects, read as its readers read it; a value no segment stands for (out
// of range, or too large for an index) selects none.
int selectedIndex(const SettingKey& key) {
    if (key.type == SettingType::boolean) return settings::flag(key) ? 1 : 0;
    const std::int64_t i = settings::number(key);
    return i < 0 || i > INT_MAX ? -1 : int(i);
}

void write(const SettingKey& key, int index) {
    if (key.type == SettingType::boolean)
        settings::set(key, index == 1);
    else
        settings::set(key, std::int64_t(index));
}

View choiceRow(const Choice& c) {
    auto read = [key = c.key] { return selectedIndex(key); };
    auto change = [key = c.key, after = c.after](int i) {
        write(key, i);
        if (after) after();
    };
    return SettingRow(c.label, Segments(c.options, Binding<int>(read, change)));
}

View loginRow(const std::shared_ptr<LoginItem>& loginItem) {
    std::weak_ptr<LoginItem> weak = loginItem;
    auto enabled = [weak] {
        auto item = weak.lock();
        return item && item->enabled();
    };
    return SettingRow("Open at login", WithStateFrom<bool>(enabled, [weak, enabled](State<bool> atLogin) {
                          return Segments({"Off", "On"}, Binding<int>([atLogin] { return atLogin() ? 1 : 0; },
                                                                      [weak, enabled, atLogin](int i) {
                                                                          if (auto item = weak.lock()) {
                                                                              // Failures show as the state
                                                                              // read below.
                                                                              if (i == 1)
                                                                                  item->enable();
                                                                              else
                                                                                  item->disable();
                                                                          }
                                                                          atLogin.set(enabled());
                                                                      }));
                      }));
}

void post(const char* notification) {
    NotificationCenter::shared().post(notification);
}
} // namespace

View SettingsPanel(const std::shared_ptr<NotchModel>& model, const std::shared_ptr<LoginItem>& loginItem,
                   const QString& about) {
    const Choice choices[] = {
        {"Open the panel", {"When I point at it", "When I click it"}, settings::openOnClick},
        {"Top of my screen",
         {"Automatic", "Notch", "Island"},
         settings::screenShape,
         [] { post(notchScreenParametersChanged); }},
        {"Animation",
         {"Smooth", "Bouncy", "Snappy", "Stretch", "Glide"},
         settings::openStyle,
         weakly(model, [](NotchModel& m) { m.previewAnimation(); })},
        {"Clipboard history", {"Off", "On"}, settings::clipboardHistory},
        {"Sound quality", {"Good", "High", "Best"}, settings::soundQuality},
        {"Image quality", {"Small file", "Balanced", "Best"}, settings::imageQuality},
        {"Save results", {"Next to the original", "In Downloads"}, settings::saveToDownloads},
    };
    std::vector<View> rows;
    rows.push_back(SettingRow("Mini apps", PillButton("Choose and arrange…", weakly(model, [](NotchModel& m) {
                                                          m.go(NotchModel::Mode::arrange());
                                                      }))));
    for (const Choice& c : choices)
        rows.push_back(choiceRow(c));
    rows.push_back(
        SettingRow("Updates", PillButton("Check for Updates…", [] { post(notchCheckForUpdates); })));
    rows.push_back(
        SettingRow("About", Text(about).font(10).foregroundColor(white(0.5)).fixedSize(false, true)));
    rows.push_back(loginRow(loginItem));

    return VStack(Align::leading, 6,
                  {
                      HStack(VAlign::center,
                             {
                                 Text("Settings").font(15, Weight::semibold),
                                 Spacer(),
                                 PillButton("Quit", [] { QCoreApplication::quit(); }),
                             }),
                      ScrollView(VStack(Align::leading, 6, std::move(rows))),
                  });
}
