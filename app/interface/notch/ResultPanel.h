#pragma once
#include "actions/FileAction.h"
#include "shell/NotchModel.h"
#include "ui/View.h"

#include <memory>

// The page shown when a conversion has finished: the result's icon, which drags every result out of
// the notch, what was saved, and buttons to reveal the results, go back to the actions, or close.
qui::View ResultPanel(const std::shared_ptr<NotchModel>& model, const Paths& paths);
