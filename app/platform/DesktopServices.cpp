/*
 * Builds the Linux set of services, one concrete implementation per field of Services.
 */
#include "DesktopServices.h"

#include "CanberraSoundPlayer.h"
#include "DesktopAppLauncher.h"
#include "DesktopColorSampler.h"
#include "EdsCalendars.h"
#include "LinuxSystemReadings.h"
#include "PulseOutputMute.h"
#include "PulseTap.h"
#include "X11Clipboard.h"
#include "X11FrontApplication.h"
#include "XdgAutostart.h"

Services desktopServices() {
    // The designated initialisers must follow the field order of Services. Calendars and
    // pasteboard are shared pointers, the rest unique.
    return Services{
        .audioTap = std::make_unique<PulseTap>(),
        .outputMute = std::make_unique<PulseOutputMute>(),
        .appLauncher = std::make_unique<DesktopAppLauncher>(),
        .systemReadings = std::make_unique<LinuxSystemReadings>(),
        .soundPlayer = std::make_unique<CanberraSoundPlayer>(),
        .calendars = std::make_shared<EdsCalendars>(),
        .loginItem = std::make_unique<XdgAutostart>(XdgAutostart::forCurrentUser()),
        .pasteboard = std::make_shared<X11Clipboard>(),
        .frontApplication = std::make_unique<X11FrontApplication>(),
        .colorSampler = std::make_unique<DesktopColorSampler>(),
    };
}
