#include "DesktopServices.h"

#include "DesktopAppLauncher.h"
#include "EdsCalendars.h"
#include "PulseOutputMute.h"
#include "PulseTap.h"

Services desktopServices() {
    return Services{
        .audioTap = std::make_unique<PulseTap>(),
        .outputMute = std::make_unique<PulseOutputMute>(),
        .appLauncher = std::make_unique<DesktopAppLauncher>(),
        .calendars = std::make_shared<EdsCalendars>(),
    };
}
