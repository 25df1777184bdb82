#pragma once

// The conversion and opening settings, read from the user defaults at every call.
struct Prefs {
    static int soundQuality();
    static int imageQuality();
    static bool saveToDownloads();
    static bool openOnClick();
    static long long openStyle();

    static int mp3Kbps();
    static int aacKbps();
    static double imageCompression();
};
