#pragma once
#include <array>
#include <cstdint>

// The keys of the user defaults, in one place: the settings the settings page edits, with their type
// and the value an absent key stands for, and the names of the state the app keeps there. Every
// reader goes through this table instead of spelling a key itself. Settings are read at the moment
// of use; nothing caches them.
enum class SettingType { boolean, integer };

struct SettingKey {
    const char* name;
    SettingType type;
    std::int64_t fallback; // for a boolean, 0 or 1
};

namespace settings {
inline constexpr SettingKey openOnClick{"openOnClick", SettingType::boolean, 0};
inline constexpr SettingKey screenShape{"screenShape", SettingType::integer, 0}; // 0 auto, 1 notch, 2 island
inline constexpr SettingKey openStyle{"openStyle", SettingType::integer, 0};     // 0 to 4
inline constexpr SettingKey clipboardHistory{"clipboardHistory", SettingType::boolean, 1};
inline constexpr SettingKey soundQuality{"soundQuality", SettingType::integer, 1}; // 0 to 2
inline constexpr SettingKey imageQuality{"imageQuality", SettingType::integer, 1}; // 0 to 2
inline constexpr SettingKey saveToDownloads{"saveToDownloads", SettingType::boolean, 0};

// Every setting, in the order the settings page lists them.
inline constexpr std::array all{openOnClick,  screenShape,  openStyle,      clipboardHistory,
                                soundQuality, imageQuality, saveToDownloads};

// A boolean setting: a stored value read the lenient way (true, non-zero numbers, "YES"/"true"
// strings); its fallback when the key is absent.
bool flag(const SettingKey& key);
// An integer setting: a stored integer, unclamped; its fallback when the key is absent or holds any
// other type (a hand-edited string or list).
std::int64_t number(const SettingKey& key);
// Writes a setting (main thread).
void set(const SettingKey& key, bool value);
void set(const SettingKey& key, std::int64_t value);
} // namespace settings

// State the app keeps in the user defaults, written by its stores, never by the settings page.
namespace state_keys {
inline constexpr const char* recents = "recents";           // the recent results
inline constexpr const char* lastTab = "lastTab";           // the mini-app tab shown last
inline constexpr const char* appOrder = "appOrder";         // the mini-apps' order
inline constexpr const char* appsOff = "appsOff";           // the mini-apps switched off
inline constexpr const char* shelf = "shelf";               // the shelved files' paths
inline constexpr const char* pickedColors = "pickedColors"; // the colour picker's colours
} // namespace state_keys
