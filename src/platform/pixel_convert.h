#pragma once
// The game screen's 24-bit BGR pixels widened to the 32-bit B, G, R, opaque-alpha bytes that
// renderers take as they are (SDL's ARGB8888 and RGB888 on little-endian machines).

#include <cstddef>
#include <cstdint>

namespace tsumugi {

void BgrToBgrx(const std::uint8_t* bgr, std::uint8_t* bgrx, std::size_t pixels);

}  // namespace tsumugi
