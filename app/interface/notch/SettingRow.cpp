#include "SettingRow.h"

#include "ui/Qui.h"

using namespace qui;

View SettingRow(const QString& label, const View& content) {
    return HStack(VAlign::center, {
                                      Text(label)
                                          .font(12, Weight::medium)
                                          .foregroundColor(white(0.7))
                                          .frame(110, std::nullopt, Alignment::leading),
                                      content,
                                      Spacer(0),
                                  });
}
