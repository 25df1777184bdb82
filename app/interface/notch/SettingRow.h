#pragma once
#include "ui/View.h"

#include <QString>

// One labelled row of the settings page: the label in a column 110 points wide, the control right
// after it.
qui::View SettingRow(const QString& label, const qui::View& content);
