#pragma once
// The in-game config screen, an overlay over the game while it is shown: its state, where its
// hotspots are in the game's layout, and the arithmetic of its sliders.

#include <optional>

#include "config/layout_config.h"
#include "settings/settings.h"

namespace tsumugi {

// The hotspots, numbered as the layout's rectangles are known to game authors.
enum ConfigHotspot : int {
  kCfgNone = 0,
  kCfgWindow = 1,  // screen mode 0 / 1
  kCfgFullScreen = 2,
  kCfgGraphicsNormal = 3,
  kCfgGraphicsFast = 4,
  kCfgTextNormal = 5,  // character by character
  kCfgTextFast = 6,
  kCfgStopUnread = 7,
  kCfgNoStop = 8,
  kCfgDetail = 9,
  kCfgClose = 10,
  kCfgVolumeBar = 11,  // 11..14: master, voice, effect, music
  kCfgTestVoice = 15,
  kCfgVolumeDefault = 16,
  kCfgWheelScene = 17,
  kCfgWheelLog = 18,
  kCfgAuto = 19,
  kCfgRightClick = 20,  // 20..24: RC_MODE 0..4
  kCfgEffect = 25,      // 25..29: SE0..SE4
  kCfgSound = 30,       // 30..33: music, voice, effects, male voice
  kCfgPreset = 34,      // 34..42: preset 1 choices 0..2, preset 2, preset 3
  kCfgDefault = 43,
};

inline constexpr int kVolumeBars = 4;
inline constexpr int kConfigSliderAuto = 5;  // `dragging` for the auto slider; 1..4 the bars

struct ConfigScreen {
  bool active = false;
  int hovered = kCfgNone;
  int dragging = 0;     // 0 none, 1..4 a volume bar, kConfigSliderAuto
  int pressed = 0;      // kCfgTestVoice or kCfgVolumeDefault, shown unlit until the release
  int auto_offset = 0;  // of the auto knob from the slider's left, pixels
  int knob_width = 0;   // half the volume knob picture: its colour half
};

// A rectangle x1, y1, x2, y2 holds x1 <= x < x2 and y1 <= y < y2; an empty one holds nothing.
bool RectHolds(const Rect4& rect, int x, int y);

// Where a hotspot is; empty when the layout leaves it out.
Rect4 ConfigHotspotRect(const LayoutConfig& c, int hotspot);
// The first hotspot under the point in the screen's order of testing, or kCfgNone.
int ConfigHotspotAt(const LayoutConfig& c, int x, int y);

// The volume (-3000..0) at `x` on a bar; nothing when the bar is not wider than its knob,
// which leaves that slider inert.
std::optional<int> VolumeAtX(int bar_x, int bar_width, int knob_width, int x);
// The knob's left for a volume; volumes below the bar's range sit at its left end.
int VolumeKnobX(int bar_x, int bar_width, int knob_width, int volume);

// The auto knob's offset for an auto speed; nothing when the slider cannot show speeds
// (SPD_MAX of 1 or less).
std::optional<int> AutoKnobOffset(int slider_width, int max_speed, int speed);
// The auto speed (1..max_speed) for a knob offset; nothing when the slider is narrower than
// SPD_MAX pixels or SPD_MAX is 1 or less.
std::optional<int> AutoSpeedAtOffset(int slider_width, int max_speed, int offset);

}  // namespace tsumugi
