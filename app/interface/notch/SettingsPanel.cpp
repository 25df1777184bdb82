#include "SettingsPanel.h"

#include "SettingRow.h"
#include "core/Defaults.h"
#include "core/LoginItem.h"
#include "core/NotificationCenter.h"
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
// A row of segments over one setting: a Bool shows "false" as segment 0 and "true" as segment 1; an
// integer is the index of its segment.
struct Choice {
    QString label;
    std::vector<QString> options;
    const char* key;
    bool isBool;
    std::int64_t fallback;
    // Runs after every write, also when the selected segment was clicked again.
    std::function<void()> after;
};

// The segment the stored value selects; a value no segment stands for selects none.
int selectedIndex(const Choice& c) {
    const auto stored = Defaults::standard().object(c.key);
    if (!stored) return int(c.fallback);
    if (c.isBool) return reading::boolean(stored) ? 1 : 0;
    const std::int64_t i = reading::integer(stored);
    return i < 0 || i > INT_MAX ? -1 : int(i);
}

View choiceRow(const Choice& c) {
    return SettingRow(
        c.label, Segments(c.options, Binding<int>([c] { return selectedIndex(c); },
                                                  [c](int i) {
                                                      if (c.isBool)
                                                          Defaults::standard().set(c.key, i == 1);
                                                      else
                                                          Defaults::standard().set(c.key, std::int64_t(i));
                                                      if (c.after) c.after();
                                                  })));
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
        {"Open the panel", {"When I point at it", "When I click it"}, "openOnClick", true, 0, {}},
        {"Top of my screen",
         {"Automatic", "Notch", "Island"},
         "screenShape",
         false,
         0,
         [] { post(notchScreenParametersChanged); }},
        {"Animation",
         {"Smooth", "Bouncy", "Snappy", "Stretch", "Glide"},
         "openStyle",
         false,
         0,
         weakly(model, [](NotchModel& m) { m.previewAnimation(); })},
        {"Clipboard history", {"Off", "On"}, "clipboardHistory", true, 1, {}},
        {"Sound quality", {"Good", "High", "Best"}, "soundQuality", false, 1, {}},
        {"Image quality", {"Small file", "Balanced", "Best"}, "imageQuality", false, 1, {}},
        {"Save results", {"Next to the original", "In Downloads"}, "saveToDownloads", true, 0, {}},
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

    return VStack(Align::Leading, 6,
                  {
                      HStack(VAlign::Center,
                             {
                                 Text("Settings").font(15, Weight::Semibold),
                                 Spacer(),
                                 PillButton("Quit", [] { QCoreApplication::quit(); }),
                             }),
                      ScrollView(VStack(Align::Leading, 6, std::move(rows))),
                  });
}
