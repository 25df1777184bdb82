#pragma once

// In-application notification names of the shell for NotificationCenter::shared(), posted on the
// main thread with nothing attached.

// The displays changed (added, removed, resized, rearranged, a new primary) or the screen-shape
// setting changed: the shell measures the notch again and moves the panel. The shell posts it for
// the window system's own changes; the settings page posts it after writing "screenShape".
inline constexpr char notchScreenParametersChanged[] = "notchScreenParametersChanged";
