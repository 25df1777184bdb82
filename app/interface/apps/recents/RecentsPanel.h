#pragma once
#include "shell/NotchModel.h"
#include "shell/Recents.h"
#include "ui/View.h"

#include <memory>

// The page of the recent-results mini-app: the files conversions produced, newest first, and a
// button that empties the list.
qui::View RecentsPanel(const std::shared_ptr<NotchModel>& model);

// One recent result: its icon (drag it out), name, folder and age, and a button that reveals it in
// the file manager; a double click opens the file.
qui::View RecentRow(const RecentItem& item);
