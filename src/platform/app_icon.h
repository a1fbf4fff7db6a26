#pragma once
// The program's icon, drawn in code so that no picture file has to ship with the engine: the
// window shows it, and the desktop's menus get it as PNG files at install time.

#include <cstdint>
#include <vector>

namespace tsumugi {

inline constexpr int kAppIconSize = 32;

// kAppIconSize rows of kAppIconSize pixels, top-down, each 0xAARRGGBB.
std::vector<std::uint32_t> AppIconPixels();

}  // namespace tsumugi
