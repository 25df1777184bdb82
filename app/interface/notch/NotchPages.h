#pragma once
#include "ui/View.h"

#include <memory>
#include <string>

class MusicWatcher;
class NotchModel;
class SoundLevels;

// The pages of the open notch that belong to the root view itself, each filling the page area.

// Home: the music panel beside a small drop hint 190 points wide.
qui::View HomePanel(const std::shared_ptr<MusicWatcher>& music, const std::shared_ptr<SoundLevels>& sound);

// While an action runs: "Working on <title>…" over a progress bar 300 points wide.
qui::View WorkingPanel(const std::string& title, double progress);

// After a failure: the message, "Back" to the actions when there are any for the files, and "Close".
qui::View FailedPanel(const std::shared_ptr<NotchModel>& model, const std::string& message);

// During a file drag: with the file shelf on, a "Convert" and a "Keep on shelf" zone, the one under
// the pointer active; otherwise one big drop hint.
qui::View DropPanel(const std::shared_ptr<NotchModel>& model, bool shelfOn);
