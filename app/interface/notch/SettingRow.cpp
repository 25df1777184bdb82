#include "SettingRow.h"

#include "ui/Qui.h"

using namespace qui;

View SettingRow(const QString& label, const View& content) {
    return HStack(VAlign::Center, {
                                      Text(label)
                                          .font(12, Weight::Medium)
                                          .foregroundColor(white(0.7))
                                          .frame(110, std::nullopt, Alignment::Leading),
                                      content,
                                      Spacer(0),
                                  });
}
