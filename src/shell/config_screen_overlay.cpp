/*
 * Draws a settings page from loaded pictures onto the display buffer and turns clicks and drags on
 * it into changes of the working settings, the volumes and some script variables. OpenConfigScreen
 * keeps the game's picture, loads the art and slides the page in; CloseConfigScreen slides it out,
 * puts that picture back and stores the settings. In between, UpdateHover records the hotspot
 * under the pointer, Act or Drag changes the value behind it, and DrawConfigScreen rebuilds the
 * page from the current values. Hover, press and drag state is shared through f.config_screen.
 */
#include "shell/config_screen_overlay.h"

#include <algorithm>
#include <optional>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "image/masked_draw.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "settings/config_screen.h"
#include "shell/menus.h"
#include "shell/questions.h"
#include "shell/settings_entry.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr int kSlideStep = 32;  // rows per 10 ms slot
constexpr int kSlideSlotMs = 10;
constexpr int kDefaultAutoSpeed = 5;

// The buttons that light up under the pointer.
bool IsButton(int hotspot) {
  return hotspot == kCfgDetail || hotspot == kCfgClose || hotspot == kCfgTestVoice ||
         hotspot == kCfgVolumeDefault || hotspot == kCfgDefault;
}

// Copies a hotspot's rectangle from `from` onto the display buffer at the same place.
void CopyHotspot(TForm1& f, const Picture& from, int hotspot) {
  const Rect4 r = ConfigHotspotRect(f.config, hotspot);
  // The rectangle holds left, top, right and bottom edges, so one without area copies nothing.
  if (r[2] <= r[0] || r[3] <= r[1]) return;
  CopyArea(from, PixelRect{r[0], r[1], r[2] - r[0], r[3] - r[1]}, f.screens.display, r[0], r[1]);
}

void Highlight(TForm1& f, int hotspot) { CopyHotspot(f, f.ui.config_screen.highlight, hotspot); }

// The DirectSound volume of bar 1..4: master, voice, effect, music.
int& BarVolume(TForm1& f, int bar) {
  // A reference is returned so that drawing reads and dragging writes the same variable.
  switch (bar) {
    case 1:
      return f.sound.master_volume;
    case 2:
      return f.settings.Vol1;
    case 3:
      return f.settings.Vol2;
    default:
      return f.settings.Vol3;
  }
}

bool HasAutoSlider(const TForm1& f) { return f.config.CFG_AUTO[0] != 0; }
int AutoSliderWidth(const TForm1& f) { return f.config.CFG_AUTO[2] - f.config.CFG_AUTO[0]; }

// The knob goes to the left end when the speed has no position on the slider.
void PlaceAutoKnob(TForm1& f, int speed) {
  f.config_screen.auto_offset =
      AutoKnobOffset(AutoSliderWidth(f), f.config.SPD_MAX, speed).value_or(0);
}

void DrawConfigScreen(TForm1& f) {
  const ConfigScreenPictures& p = f.ui.config_screen;
  const ConfigScreen& c = f.config_screen;
  const Settings& s = f.settings;
  Picture& display = f.screens.display;
  CopyArea(p.normal, PixelRect{0, 0, p.normal.width, p.normal.height}, display, 0, 0);
  Highlight(f, s.SMode == 0 ? kCfgWindow : kCfgFullScreen);
  Highlight(f, s.GMode == 0 ? kCfgGraphicsNormal : kCfgGraphicsFast);
  Highlight(f, s.char_by_char ? kCfgTextNormal : kCfgTextFast);
  Highlight(f, s.Seen != 0 ? kCfgStopUnread : kCfgNoStop);
  Highlight(f, s.WHEEL_MODE == 0 ? kCfgWheelScene : kCfgWheelLog);
  const int bar_width = f.config.CFG_VOL_BAR[0];
  if (bar_width > 0 && f.config.CFG_VOL_BAR[1] > 0) {
    // The table of knob positions counts from 0, while BarVolume counts bars from 1.
    for (int n = 0; n < kVolumeBars; ++n) {
      const int x =
          VolumeKnobX(f.config.cfg_vol_x[n], bar_width, c.knob_width, BarVolume(f, n + 1));
      BlendMaskedSideBySide(display, x, f.config.cfg_vol_y[n], p.volume_knob);
    }
  }
  if (HasAutoSlider(f)) {
    // Drawing also corrects the variable itself: a speed below 1 becomes 1 for the script too.
    int& speed = f.vars.S[sys::kLastAutoSpeed];
    speed = std::max(speed, 1);
    BlendMaskedSideBySide(display, f.config.CFG_AUTO[0] + c.auto_offset, f.config.CFG_AUTO[1],
                          p.auto_knob);
  }
  // The mode is added to the first hotspot number of its group, so mode 2 lights kCfgRightClick +
  // 2; Act subtracts the same base.
  Highlight(f, kCfgRightClick + s.RC_MODE);
  for (int i = 0; i < 5; ++i) {
    if (s.SE[static_cast<std::size_t>(i)] != 0) Highlight(f, kCfgEffect + i);
  }
  // The order must match the toggles array in Act, or a click would light a different button from
  // the one it switches.
  const int sounds[] = {s.BGM_ENA, s.CV1, s.SE_ENA, s.CV2};
  for (int i = 0; i < 4; ++i) {
    if (sounds[i] != 0) Highlight(f, kCfgSound + i);
  }
  for (int n = 0; n < kPresets; ++n) {
    // Each preset owns three consecutive hotspots: preset 1 with choice 2 lights kCfgPreset + 5. A
    // value outside 0..2 lights none of them.
    const int chosen = f.vars.V[static_cast<std::size_t>(kFirstPresetValue + n)];
    if (chosen >= 0 && chosen <= 2) Highlight(f, kCfgPreset + 3 * n + chosen);
  }
  // The button named in `pressed` is drawn without its highlight even under the pointer, which
  // shows the click until MouseUp clears it and redraws.
  if (IsButton(c.hovered) && c.hovered != c.pressed) Highlight(f, c.hovered);
}

void Redraw(TForm1& f) {
  DrawConfigScreen(f);
  ShowPicture(f, f.screens.display);
}

// Rows [top, top + rows) of `to` show the whole of `from` squeezed into them.
void SqueezeInto(const Picture& from, Picture& to, int top, int rows) {
  if (rows <= 0 || from.height <= 0) return;
  // Squeezing 480 rows into 32 gives a step of 3840, or 15 source rows, so output row 1 takes
  // source row 15 and row 31 takes row 465. The check above keeps `rows` from being a zero
  // divisor.
  const int step = from.height * 256 / rows;  // source rows per output row, in 1/256
  const std::size_t bytes = static_cast<std::size_t>(std::min(from.stride, to.stride));
  for (int r = 0; r < rows && top + r < to.height; ++r) {
    const int source = std::min(from.height - 1, r * step / 256);
    std::copy_n(from.Row(source), bytes, to.Row(top + r));
  }
}

// One frame of a slide: `rows` of the top picture over the rest of the bottom one.
void ShowSlide(TForm1& f, const Picture& top, const Picture& bottom, int rows) {
  // Frames are composed in a third buffer, so both source pictures stay whole for the next frame.
  Picture& blend = f.screens.blend;
  SqueezeInto(top, blend, 0, rows);
  SqueezeInto(bottom, blend, rows, blend.height - rows);
  ShowPicture(f, blend);
}

void SlideIn(TForm1& f) {
  RestartFrameClock(f);
  for (int rows = kSlideStep; rows < kScreenHeight && !f.closed;) {
    ShowSlide(f, f.screens.display, f.screens.saved_display, rows);
    // The step is multiplied by what WaitFrameSlot returns: a result of 2 moves the edge 64 rows
    // at once. The loop ends before showing the full height, so the finished page is shown after
    // it.
    rows += kSlideStep * WaitFrameSlot(f, kSlideSlotMs);
  }
  ShowPicture(f, f.screens.display);
}

void SlideOut(TForm1& f) {
  RestartFrameClock(f);
  // Runs SlideIn's movement backwards from one step short of the full height. It leaves the last
  // partial frame on screen; CloseConfigScreen shows the restored game picture afterwards.
  for (int rows = kScreenHeight - kSlideStep; rows > 0 && !f.closed;) {
    ShowSlide(f, f.screens.display, f.screens.saved_display, rows);
    rows -= kSlideStep * WaitFrameSlot(f, kSlideSlotMs);
  }
}

void SetAllDefaults(TForm1& f) {
  Settings& s = f.settings;
  s.Vol1 = VolumeFromStored(f.config.VOLUME1);
  s.Vol2 = VolumeFromStored(f.config.VOLUME2);
  s.Vol3 = VolumeFromStored(f.config.VOLUME3);
  ApplyVolumes(f);
  // Music that was already enabled is not restarted. BGM_ENA is set before RestartMusic is called.
  const bool music_was_off = s.BGM_ENA == 0;
  s.BGM_ENA = 1;
  if (music_was_off) RestartMusic(f);
  s.SE_ENA = 1;
  s.char_by_char = true;
  s.GMode = 0;
  s.SMode = 0;
  s.Seen = 1;
  s.BreakonSelect = 1;
  s.RC_MODE = 0;
  s.WHEEL_MODE = 0;
  s.CS_SWAP = 0;
  s.EFX_CUT = 1;
  s.CV1 = 1;
  s.CV2 = 1;
  s.SE.fill(1);
  for (int n = 0; n < kPresets; ++n) f.vars.V[static_cast<std::size_t>(kFirstPresetValue + n)] = 0;
  f.vars.S[sys::kLastAutoSpeed] = kDefaultAutoSpeed;
  // DrawConfigScreen places the knob by auto_offset, not by the speed, so both must be set
  // together.
  PlaceAutoKnob(f, kDefaultAutoSpeed);
}

// A volume bar or the auto slider follows the pointer's x.
void Drag(TForm1& f, int x) {
  ConfigScreen& c = f.config_screen;
  if (c.dragging == kConfigSliderAuto) {
    const int width = AutoSliderWidth(f);
    // With edges at 100 and 300, an x of 350 gives offset 200. Raising a negative width to 0 keeps
    // the clamp's bounds in order, as std::clamp requires.
    const int offset = std::clamp(x - f.config.CFG_AUTO[0], 0, std::max(width, 0));
    const std::optional<int> speed = AutoSpeedAtOffset(width, f.config.SPD_MAX, offset);
    if (!speed) return;
    c.auto_offset = offset;
    f.vars.S[sys::kLastAutoSpeed] = *speed;
    Redraw(f);
    return;
  }
  const int n = c.dragging - 1;
  const std::optional<int> volume =
      VolumeAtX(f.config.cfg_vol_x[n], f.config.CFG_VOL_BAR[0], c.knob_width, x);
  int& current = BarVolume(f, c.dragging);
  // Pointer moves that leave the volume as it was cost neither a redraw nor a volume update.
  if (!volume || *volume == current) return;
  current = *volume;
  Redraw(f);
  ApplyVolumes(f);
}

void UpdateHover(TForm1& f, int x, int y) {
  ConfigScreen& c = f.config_screen;
  const int hovered = ConfigHotspotAt(f.config, x, y);
  if (hovered == c.hovered) return;
  const int left = c.hovered;
  c.hovered = hovered;
  // Only the two affected rectangles are repainted: the button left behind gets its normal art
  // back before the new one is lit, and the display is shown only if either is a button.
  if (IsButton(left)) CopyHotspot(f, f.ui.config_screen.normal, left);
  if (IsButton(hovered)) Highlight(f, hovered);
  if (IsButton(left) || IsButton(hovered)) ShowPicture(f, f.screens.display);
}

void LeaveForDialog(TForm1& f) {
  CloseConfigScreen(f);
  // CloseConfigScreen releases modal_lock at its end, so the lock is taken again for the dialog.
  // Closing first also stores the changes made here, and the dialog fills its controls from the
  // store.
  f.guards.modal_lock = true;
  RunSettingsDialog(f);
  f.script.saved.runner_enabled = true;
  f.guards.modal_lock = false;
}

// Acts on the hovered hotspot; false when the screen closed.
bool Act(TForm1& f, int x) {
  ConfigScreen& c = f.config_screen;
  Settings& s = f.settings;
  const int h = c.hovered;
  switch (h) {
    case kCfgWindow:
    case kCfgFullScreen:
      // Only the choice is recorded here; the window itself is switched when CloseConfigScreen
      // stores the settings.
      s.SMode = h - kCfgWindow;
      return true;
    case kCfgGraphicsNormal:
    case kCfgGraphicsFast:
      s.GMode = h - kCfgGraphicsNormal;
      return true;
    case kCfgTextNormal:
    case kCfgTextFast:
      s.char_by_char = h == kCfgTextNormal;
      return true;
    case kCfgStopUnread:
    case kCfgNoStop:
      s.Seen = h == kCfgStopUnread ? 1 : 0;
      return true;
    case kCfgDetail:
      LeaveForDialog(f);
      // False keeps MouseDown from redrawing: the display holds the game's picture again and the
      // page's pictures have been released.
      return false;
    case kCfgClose:
      f.script.saved.runner_enabled = true;
      f.guards.modal_lock = false;
      CloseConfigScreen(f);
      return false;
    case kCfgTestVoice:
      PlaySoundByName(f, kSampleVoice);
      c.pressed = h;
      return true;
    case kCfgVolumeDefault:
      s.Vol1 = VolumeFromStored(f.config.VOLUME1);
      s.Vol2 = VolumeFromStored(f.config.VOLUME2);
      s.Vol3 = VolumeFromStored(f.config.VOLUME3);
      ApplyVolumes(f);
      c.pressed = h;
      return true;
    case kCfgDefault:
      c.pressed = kCfgVolumeDefault;
      SetAllDefaults(f);
      return true;
    case kCfgWheelScene:
    case kCfgWheelLog:
      s.WHEEL_MODE = h - kCfgWheelScene;
      return true;
    case kCfgAuto:
      c.dragging = kConfigSliderAuto;
      Drag(f, x);
      return true;
    default:
      break;
  }
  // These range tests rely on the hotspot groups being numbered in this order, each group ending
  // where the next begins.
  if (h >= kCfgVolumeBar && h < kCfgVolumeBar + kVolumeBars) {
    // A bar no wider than its knob has no positions: it takes no drag.
    if (VolumeAtX(0, f.config.CFG_VOL_BAR[0], c.knob_width, 0)) {
      c.dragging = h - kCfgVolumeBar + 1;
      Drag(f, x);
    }
  } else if (h >= kCfgRightClick && h < kCfgEffect) {
    s.RC_MODE = h - kCfgRightClick;
  } else if (h >= kCfgEffect && h < kCfgSound) {
    int& on = s.SE[static_cast<std::size_t>(h - kCfgEffect)];
    on = on != 0 ? 0 : 1;
  } else if (h >= kCfgSound && h < kCfgPreset) {
    int* const toggles[] = {&s.BGM_ENA, &s.CV1, &s.SE_ENA, &s.CV2};
    int& on = *toggles[h - kCfgSound];
    on = on != 0 ? 0 : 1;
    // Of the four sound switches, only the music one needs action at once.
    if (h == kCfgSound) RestartMusic(f);
  } else if (h >= kCfgPreset && h < kCfgDefault) {
    const int i = h - kCfgPreset;
    // Reverses the numbering used for drawing: offset 5 is preset 5 / 3 = 1 with choice 5 % 3 = 2.
    f.vars.V[static_cast<std::size_t>(kFirstPresetValue + i / 3)] = i % 3;
  }
  return true;
}

class ConfigScreenOverlay final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton, int x, int y) override {
    // Act works on the hovered hotspot, so it must first be brought up to date with the click's
    // position. The mouse button makes no difference.
    UpdateHover(f, x, y);
    if (Act(f, x)) Redraw(f);
  }
  void MouseMove(TForm1& f, int x, int y) override {
    // During a drag the hotspot is not looked up again, so the slider keeps following the pointer
    // after it leaves the bar.
    if (f.config_screen.dragging != 0) {
      Drag(f, x);
    } else {
      UpdateHover(f, x, y);
    }
  }
  void MouseUp(TForm1& f, MouseButton, int, int) override {
    ConfigScreen& c = f.config_screen;
    c.dragging = 0;
    if (c.pressed == 0) return;
    c.pressed = 0;
    Redraw(f);
  }
  // Only Enter, Z and X reach the screen, as clicks at the pointer; every other key would act
  // on the game beneath it.
  void KeyPress(TForm1& f, char key) override {
    if (key == '\r' || key == 'Z' || key == 'z') {
      MouseDown(f, MouseButton::kLeft, f.pointer_x, f.pointer_y);
      // The release follows at once, so a key press leaves no drag or pressed button behind.
      MouseUp(f, MouseButton::kLeft, f.pointer_x, f.pointer_y);
    } else if (key == 'X' || key == 'x') {
      MouseDown(f, MouseButton::kRight, f.pointer_x, f.pointer_y);
      MouseUp(f, MouseButton::kRight, f.pointer_x, f.pointer_y);
    }
  }
};

}  // namespace

void OpenConfigScreen(TForm1& f) {
  ConfigScreenPictures& p = f.ui.config_screen;
  ConfigScreen& c = f.config_screen;
  // Two copies of the game's picture are taken before the page overwrites the display: this one is
  // put back on closing, and saved_display is the lower part of the slides.
  p.kept = f.screens.display;
  LoadPicture(f.archives, f.config.CFG_GRA[0], p.normal);
  LoadPicture(f.archives, f.config.CFG_GRA[1], p.highlight);
  LoadPicture(f.archives, f.config.CFG_VOL_KNOB, p.volume_knob);
  LoadPicture(f.archives, f.config.CFG_AUTO_KNOB, p.auto_knob);
  // The knob picture holds two halves side by side for the masked drawing, so the visible knob is
  // half its width.
  c.knob_width = p.volume_knob.width / 2;
  c.active = true;
  c.hovered = kCfgNone;
  c.dragging = 0;
  c.pressed = 0;
  if (HasAutoSlider(f)) PlaceAutoKnob(f, f.vars.S[sys::kLastAutoSpeed]);
  f.screens.saved_display = f.screens.display;
  DrawConfigScreen(f);
  SlideIn(f);
}

void CloseConfigScreen(TForm1& f) {
  ConfigScreenPictures& p = f.ui.config_screen;
  f.guards.modal_lock = true;
  SlideOut(f);
  // This must follow SlideOut, which still needs the page in the display buffer. The kept picture
  // is moved out before the reset below empties the whole set.
  f.screens.display = std::move(p.kept);
  p = ConfigScreenPictures{};
  f.config_screen.active = false;
  f.config_screen.hovered = kCfgNone;
  f.config_screen.dragging = 0;
  RegistryStore store = OpenSettingsStore(f.options.config_dir, f.config);
  if (StoreConfigScreenSettings(f.settings, store, f.config, f.ui.full_screen_state)) {
    SwitchToScreenMode(f, f.settings.SMode);
  }
  f.guards.modal_lock = false;
  f.guards.menu_lock = false;
  UpdateMenus(f);
  ShowPicture(f, f.screens.display);
}

std::unique_ptr<Screen> MakeConfigScreenOverlay() {
  return std::make_unique<ConfigScreenOverlay>();
}

}  // namespace tsumugi
