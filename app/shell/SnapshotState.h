#pragma once
#include "core/Value.h"

#include <string>
#include <vector>

class Hub;
class NotchModel;

// How the snapshot mode fills a fresh model and a memory-only hub before it draws them: the notch it
// pretends to sit under, the page named by the state word and the demonstration data of the
// mini-apps. Everything is set directly, outside any animation, so the picture shows each page at
// rest.
namespace snapshot {

// The state drawn when the command line names none.
inline constexpr const char* defaultState = "home";

// A notch 185 × 32 points, or, when the shape variable is exactly "island", the island presentation
// over a band 58 × 34 points. `shape` is the value of QUILLABY_SHAPE, null when it is not set.
void setUpNotch(NotchModel& model, const char* shape);

// Applies the state word (`words` front; "home" when empty) and its further arguments, then opens
// the notch unless the state shows the collapsed strip. Paths are taken against the current folder.
//   "drop"       the drop page with a drag over its "Keep on shelf" zone
//   "done"       the done page for the last further argument (the word itself with none)
//   "settings", "arrange", "more"   those pages
//   "music"      the home page with a demonstration track playing
//   "playing", "ears"   the collapsed strip with a track playing
//   "recents"    the recent results page, one row per further argument, remembered 140 s before `now`
//   a mini-app's raw value   the demonstration data (miniapps/DemonstrationData.h), then that
//                            mini-app's page
//   any other word   it and every further argument are dropped as files
void applyState(NotchModel& model, Hub& hub, const std::vector<std::string>& words, Date now);

} // namespace snapshot
