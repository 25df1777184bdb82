#pragma once

// The system font of this desktop design, which plain text is set in.
inline constexpr const char* systemFontFamily = "Inter";
inline constexpr double systemFontPointSize = 12;
