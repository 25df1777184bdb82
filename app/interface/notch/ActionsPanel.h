#pragma once
#include "actions/FileAction.h"
#include "shell/NotchModel.h"
#include "ui/View.h"

#include <functional>
#include <memory>

// The page of offered conversions for the dropped files: what was dropped, what can be done with that
// kind of file, and one chip per conversion; a chip starts its conversion, the cross closes the notch.
qui::View ActionsPanel(const std::shared_ptr<NotchModel>& model);

// One conversion button: the action's symbol over its title on a rounded tile that lightens and grows
// a little under the pointer.
qui::View ActionChip(const FileAction& action, std::function<void()> tap);
