#pragma once
// Where the recollection screen's parts lie on the 800x600 game screen.

#include <array>

#include "image/picture.h"

namespace tsumugi::recollection_layout {

inline constexpr int kChapterTabs = 5;  // chapters past the fifth have no tab
inline constexpr std::array<PixelRect, kChapterTabs> kChapterTab = {{
    {18, 83, 137, 59},
    {166, 83, 137, 59},
    {314, 83, 137, 59},
    {462, 83, 137, 59},
    {610, 83, 137, 59},
}};

inline constexpr int kSectionX = 519;
inline constexpr int kSectionY = 159;
inline constexpr int kSectionWidth = 28;
inline constexpr int kSectionPitch = 58;

inline constexpr int kGridX = 25;
inline constexpr int kGridY = 155;
inline constexpr int kCellWidth = 166;
inline constexpr int kCellHeight = 15;
inline constexpr int kGridHoverRight = 523;
inline constexpr int kGridHoverBottom = 500;
inline constexpr int kGridClickBottom = 575;

inline constexpr PixelRect kPanel = {568, 155, 208, 348};
inline constexpr int kEntryPitch = 14;
inline constexpr int kPanelHoverRight = 768;
inline constexpr int kPanelHoverBottom = 505;

inline constexpr int kSelectorX = 72;
inline constexpr int kSelectorY = 514;
inline constexpr int kSelectorPitch = 44;
inline constexpr int kSelectorHeight = 43;
// The ten slot selectors side by side.
inline constexpr PixelRect kSelectorStrip = {kSelectorX, kSelectorY, 10 * kSelectorPitch,
                                             kSelectorHeight};

inline constexpr PixelRect kNameArea = {84, 562, 316, 21};
inline constexpr int kNameTextY = 564;

inline constexpr int kExitButton = 1;
inline constexpr int kPlayButton = 2;
inline constexpr int kClearButton = 3;
inline constexpr int kRenameButton = 7;
// Buttons 4 to 6 have no place on the screen.
inline constexpr std::array<PixelRect, 8> kButton = {{
    {},
    {561, 547, 110, 42},
    {674, 547, 110, 42},
    {674, 504, 103, 30},
    {},
    {},
    {},
    {418, 559, 102, 28},
}};

inline constexpr PixelRect kDragLabel = {0, 0, 160, 16};
// The drop counts where the label's point 50 px right and 10 px down of its corner lies.
inline constexpr int kDropPointX = 50;
inline constexpr int kDropPointY = 10;

inline bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

}  // namespace tsumugi::recollection_layout
