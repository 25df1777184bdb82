#pragma once

// The conversion settings, read from the user defaults (core/Settings.h) at every call.
struct Prefs {
    static int soundQuality();
    static int imageQuality();
    static bool saveToDownloads();

    static int mp3Kbps();
    static int aacKbps();
    static double imageCompression();
};
