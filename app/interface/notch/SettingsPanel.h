#pragma once
#include "ui/View.h"

#include <QString>
#include <memory>

class LoginItem;
class NotchModel;

// The settings page: every setting as a row of segments bound to the user defaults, written on every
// click (rows whose write has a side effect run it again when the selected segment is clicked), the
// way to the arrange page, the update check, the About text `about`, the login item and "Quit".
// Whether the application opens at login is read from `loginItem` when the page appears, and again
// after each switch, so a registration that did not take shows "Off" at once.
qui::View SettingsPanel(const std::shared_ptr<NotchModel>& model, const std::shared_ptr<LoginItem>& loginItem,
                        const QString& about);
