/*
 * Maps points to hotspots of the config screen, and slider positions to settings and back. A hit
 * test asks for the rectangle of each hotspot in a fixed order and stops at the first that holds
 * the point; a hotspot the layout lacks has an empty rectangle and so can't be hit. The slider
 * functions keep no state and work in whole pixels with integer division.
 */
#include "settings/config_screen.h"

#include <algorithm>
#include <array>

namespace tsumugi {
namespace {

// The order in which the screen tests its hotspots; the first hit wins.
constexpr std::array<int, 43> kTestOrder = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 15, 16, 43, 17, 18, 11, 12, 13, 14, 19, 20, 21,
    22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42};

Rect4 Sized(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  return {x, y, x + w, y + h};
}

// A choice left at 0, 0 is one the layout does not give.
Rect4 Placed(int x, int y, int w, int h) { return x == 0 && y == 0 ? Rect4{} : Sized(x, y, w, h); }

// Entry `i` of a "w, h, then x, y of each" list.
Rect4 ListEntry(const int* list, int i) {
  // The size is shared by the whole list: entry 1 takes its x and y from list[4] and list[5], its
  // width and height from list[0] and list[1].
  return Placed(list[2 + 2 * i], list[3 + 2 * i], list[0], list[1]);
}

}  // namespace

bool RectHolds(const Rect4& r, int x, int y) {
  return x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
}

Rect4 ConfigHotspotRect(const LayoutConfig& c, int hotspot) {
  switch (hotspot) {
    case kCfgWindow:
      return c.CFG_WM_WIN;
    case kCfgFullScreen:
      return c.CFG_WM_FULL;
    case kCfgGraphicsNormal:
      return c.CFG_GM_NORMAL;
    case kCfgGraphicsFast:
      return c.CFG_GM_FAST;
    case kCfgTextNormal:
      return c.CFG_TM_NORMAL;
    case kCfgTextFast:
      return c.CFG_TM_FAST;
    case kCfgStopUnread:
      return c.CFG_MS_STOP;
    case kCfgNoStop:
      return c.CFG_MS_NONE;
    case kCfgDetail:
      return c.CFG_DETAIL;
    case kCfgClose:
      return c.CFG_CLOSE;
    case kCfgTestVoice:
      return c.CFG_VOL_CVTEST;
    case kCfgVolumeDefault:
      return c.CFG_VOL_DEFAULT;
    case kCfgDefault:
      return c.CFG_DEFAULT;
    case kCfgWheelScene:
      return c.CFG_MW_SCENE;
    case kCfgWheelLog:
      return c.CFG_MW_LOG;
    case kCfgAuto:
      return c.CFG_AUTO[0] == 0 ? Rect4{} : c.CFG_AUTO;
    default:
      break;
  }
  // The groups below turn a hotspot number into an index by subtracting the group's first number,
  // so each group must stay contiguous and end where the next one starts.
  if (hotspot >= kCfgVolumeBar && hotspot < kCfgVolumeBar + kVolumeBars) {
    const int n = hotspot - kCfgVolumeBar;
    return Sized(c.cfg_vol_x[n], c.cfg_vol_y[n], c.CFG_VOL_BAR[0], c.CFG_VOL_BAR[1]);
  }
  if (hotspot >= kCfgRightClick && hotspot < kCfgEffect) {
    return ListEntry(c.CFG_RIGHT_CLICK.data(), hotspot - kCfgRightClick);
  }
  if (hotspot >= kCfgEffect && hotspot < kCfgSound) {
    const int i = hotspot - kCfgEffect;
    // A mark placed at x 0 is one the game does not have.
    return c.CFG_HSE[2 + 2 * i] == 0 ? Rect4{} : ListEntry(c.CFG_HSE.data(), i);
  }
  if (hotspot >= kCfgSound && hotspot < kCfgPreset) {
    return ListEntry(c.CFG_SOUND.data(), hotspot - kCfgSound);
  }
  if (hotspot >= kCfgPreset && hotspot < kCfgDefault) {
    // Three choices to a preset: hotspot 38 gives i = 4, which is row 1, choice 1, with its x and
    // y at choices[2] and choices[3].
    const int i = hotspot - kCfgPreset;
    const std::array<int, 6>& choices = c.cfg_shasel[static_cast<std::size_t>(i / 3)];
    return Placed(choices[2 * (i % 3)], choices[2 * (i % 3) + 1], c.CFG_SHASEL_SIZE[0],
                  c.CFG_SHASEL_SIZE[1]);
  }
  return {};
}

// Where rectangles overlap the order decides: kCfgDefault, for one, is tested before the volume
// bars despite its higher number.
int ConfigHotspotAt(const LayoutConfig& c, int x, int y) {
  for (const int hotspot : kTestOrder) {
    if (RectHolds(ConfigHotspotRect(c, hotspot), x, y)) return hotspot;
  }
  return kCfgNone;
}

// The pointer is taken as the knob's centre, so half a knob at either end gives the limit. With a
// bar of 110 and a knob of 10 the travel is 100; 55 pixels in, (55 - 5) * 3000 / 100 - 3000 =
// -1500.
std::optional<int> VolumeAtX(int bar_x, int bar_width, int knob_width, int x) {
  const int travel = bar_width - knob_width;
  if (travel <= 0) return std::nullopt;
  const int half = knob_width / 2;
  const int r = x - bar_x;
  if (r <= half) return kMinStoredVolume;
  if (r >= bar_width - half) return 0;
  return std::clamp((r - half) * -kMinStoredVolume / travel + kMinStoredVolume, kMinStoredVolume,
                    0);
}

// The inverse of VolumeAtX, but for the knob's left edge: on the same bar -1500 gives bar_x + 50,
// whose centre is at 55. A bar no wider than its knob keeps the knob at bar_x.
int VolumeKnobX(int bar_x, int bar_width, int knob_width, int volume) {
  const int travel = std::max(0, bar_width - knob_width);
  const int v = std::clamp(volume, kMinStoredVolume, 0);
  return bar_x + travel * (v - kMinStoredVolume) / -kMinStoredVolume;
}

// The fastest speed is at the left. The width is divided first, so the step is whole pixels: width
// 105 and 11 speeds give a step of 10, and speed 1 sits at 100.
std::optional<int> AutoKnobOffset(int slider_width, int max_speed, int speed) {
  if (max_speed <= 1 || slider_width <= 0) return std::nullopt;
  const int s = std::clamp(speed, 1, max_speed);
  return slider_width / (max_speed - 1) * (max_speed - s);
}

// Here the width is split into one step per speed. Width 100 and 11 speeds give a step of 9:
// offset 40 is speed 11 - 4 = 7, and offset 100 would be 0 without the clamp.
std::optional<int> AutoSpeedAtOffset(int slider_width, int max_speed, int offset) {
  if (max_speed <= 1) return std::nullopt;
  const int step = slider_width / max_speed;
  if (step <= 0) return std::nullopt;
  const int o = std::clamp(offset, 0, slider_width);
  return std::clamp(max_speed - o / step, 1, max_speed);
}

}  // namespace tsumugi
