#pragma once
#include "AppLauncher.h"
#include "AudioTap.h"
#include "Calendars.h"
#include "ColorSampler.h"
#include "FrontApplication.h"
#include "LoginItem.h"
#include "OutputMute.h"
#include "Pasteboard.h"
#include "SoundPlayer.h"
#include "SystemReadings.h"

#include <memory>

// The platform services the stores use, one implementation of each, built once by the program's entry
// point and handed to the hub, which passes each to the store that uses it. The application and the
// snapshot mode hand the Linux implementations (platform/DesktopServices.h); tests hand fakes
// (tests/support/FakeServices.h). A store that needs a new service adds its interface here, in
// app/core, with its Linux implementation in app/platform.
struct Services {
    std::unique_ptr<AudioTap> audioTap;             // the level bars' tap on what the machine plays
    std::unique_ptr<OutputMute> outputMute;         // the mute switch of the default output
    std::unique_ptr<AppLauncher> appLauncher;       // starts the player that plays
    std::unique_ptr<SystemReadings> systemReadings; // battery, processor, memory and disk for the gauges
    // The desktop's event sounds; used by the shell (the countdown's end), which takes it out of the
    // bundle before handing the rest to the hub.
    std::unique_ptr<SoundPlayer> soundPlayer;
    std::shared_ptr<Calendars> calendars; // the desktop's calendars, for the next meetings
    std::unique_ptr<LoginItem> loginItem; // starting at login, switched on the settings page
    // The clipboard, one for the whole program: the history records it and puts entries back, the
    // colour page copies codes to it.
    std::shared_ptr<Pasteboard> pasteboard;
    std::unique_ptr<FrontApplication> frontApplication; // who is in front when a copy is seen
    std::unique_ptr<ColorSampler> colorSampler;         // picks a colour anywhere on the screen
};
