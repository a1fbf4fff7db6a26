/*
 * Runs a roll script line by line in a loop inside the command: text lines collect into a block,
 * and command words draw it, change pictures or music, or wait. CmdRoll copies the lines, enters
 * the roll's screen mode and gives each line to RunRollLine, which hands commands to RunWord. The
 * scene buffer holds the picture without text and the display buffer what is shown, so PUT writes
 * the block into the display and ERA brings the scene back. Block, window, alignment and time base
 * live in f.roll from line to line until EndRoll resets them.
 */
#include "extras/staff_roll.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "extras/roll_layout.h"
#include "extras/roll_loop.h"
#include "graphics/blend.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr const char* kRollFont = "ＭＳ 明朝";
constexpr int kFadePeriodMs = 30;
constexpr int kFastFadeStep = 16;
constexpr int kSlowFadeStep = 8;
constexpr int kWaitUnitMs = 100;
constexpr int kPausePollMs = 100;
constexpr int kShadowOffset = 2;
constexpr PixelRect kDefaultWindow{200, 200, 400, 400};

// Shows a window-sized picture at the text window's place.
void ShowInWindow(TForm1& f, const Picture& picture) {
  const PixelRect& w = f.roll.window;
  CopyArea(picture, PixelRect{0, 0, w.width, w.height}, f.PB, w.x, w.y);
  InvalidateScreen(f, w);
}

// Rising blend levels from 0 below 255, `step` per 30 ms that passed; `frame` draws one. False
// when the roll stopped in between.
template <class Frame>
bool Fade(TForm1& f, int step, Frame frame) {
  // Restarted so that time spent before the fade does not count as levels.
  RestartFrameClock(f);
  for (int level = 0; level < 255;) {
    frame(level);
    if (RollStopped(f)) return false;
    // With one slot per frame, step 16 draws levels 0 to 240 in 16 frames (480 ms) and step 8
    // takes 32 frames (960 ms). Level 255 is not drawn, so callers put up the final picture
    // themselves.
    level += step * WaitFrameSlot(f, kFadePeriodMs);
  }
  return !RollStopped(f);
}

void ShowRollPicture(TForm1& f, std::string_view argument) {
  // `BG01,2` loads `BG01` with mode 2, and without a comma the mode is 1. Mode 1 fades fast, mode
  // 2 slowly, and other numbers switch at once.
  const std::size_t end = std::min(argument.find_first_of(", \t\r"), argument.size());
  const std::string name = UpperCaseSjis(argument.substr(0, end));
  const std::size_t comma = argument.find(',');
  const int mode =
      comma == std::string_view::npos ? 1 : ReadLenientNumber(argument.substr(comma + 1));
  ScreenBuffers& s = f.screens;
  Picture picture;
  // A picture that is not there leaves the scene as it was; the fade then shows that.
  if (LoadPicture(f.archives, name, picture)) {
    CopyArea(picture, PixelRect{0, 0, picture.width, picture.height}, s.scene, 0, 0);
  }
  if (mode == 1 || mode == 2) {
    const bool done = Fade(f, mode == 1 ? kFastFadeStep : kSlowFadeStep, [&](int level) {
      BlendConstant(s.scene, s.display, s.blend, level);
      ShowPicture(f, s.blend);
    });
    if (!done) return;
  }
  // The whole display is replaced, so a text block shown before goes away with the old picture.
  s.display = s.scene;
  ShowPicture(f, s.display);
}

// Text and fade pictures are made anew with the window, because drawing and blending take them to
// be exactly its size.
void SetWindow(TForm1& f, PixelRect window) {
  RollState& r = f.roll;
  r.window = window;
  r.text = Picture(window.width, window.height);
  r.fade = Picture(window.width, window.height);
}

// The block over the scene in the window: black shadow, then white text.
void DrawBlock(TForm1& f) {
  RollState& r = f.roll;
  // Starts from the scene, not the display, so an earlier block does not show through the new one.
  CopyArea(f.screens.scene, r.window, r.text, 0, 0);
  // Opened by the first block and kept for the roll. If that fails, the block is the bare scene
  // and the next PUT tries again.
  if (!r.font) r.font = GlyphFont::Open(kRollFont, kRollLineHeight, false);
  if (!r.font) return;
  std::vector<int> widths;
  for (const std::string& line : r.block) widths.push_back(FontTextWidth(*r.font, line));
  const std::vector<RollLinePlace> places =
      PlaceRollBlock(widths, r.window.width, r.window.height, r.alignment);
  for (std::size_t i = 0; i < places.size(); ++i) {
    const RollLinePlace& at = places[i];
    DrawFontText(r.text, *r.font, r.glyphs, r.block[i], at.x + kShadowOffset, at.y + kShadowOffset,
                 0);
    DrawFontText(r.text, *r.font, r.glyphs, r.block[i], at.x, at.y, 255);
  }
}

// PUT 0 shows the block at once, PUT 1 fades it in; any other number only shows the screen.
void PutBlock(TForm1& f, int how) {
  RollState& r = f.roll;
  ScreenBuffers& s = f.screens;
  if (how == 0 || how == 1) {
    DrawBlock(f);
    if (how == 1) {
      // Taken from the display, so a block already shown fades over into the new one.
      Picture under(r.window.width, r.window.height);
      CopyArea(s.display, r.window, under, 0, 0);
      Fade(f, kSlowFadeStep, [&](int level) {
        BlendConstant(r.text, under, r.fade, level);
        ShowInWindow(f, r.fade);
      });
    }
    // Also done when the fade was stopped, so the display buffer holds the full block either way.
    CopyArea(r.text, PixelRect{0, 0, r.window.width, r.window.height}, s.display, r.window.x,
             r.window.y);
  }
  ShowPicture(f, s.display);
}

void EraseWindow(TForm1& f, int how) {
  RollState& r = f.roll;
  ScreenBuffers& s = f.screens;
  // ERA 0 restores the whole screen from the scene, ERA 1 fades only the window, and other numbers
  // just show the display.
  if (how == 0) {
    s.display = s.scene;
  } else if (how == 1) {
    const bool done = Fade(f, kSlowFadeStep, [&](int level) {
      BlendConstant(s.scene, s.display, s.blend, level, r.window);
      ShowArea(f, s.blend, r.window);
    });
    if (!done) return;
    CopyArea(s.scene, r.window, s.display, r.window.x, r.window.y);
  }
  ShowPicture(f, s.display);
}

// Waits until `ms` after the time base, a little at a time so that the close question and the
// headless run's end come through.
void WaitFromTimeBase(TForm1& f, int ms) {
  // Counted from the time base, not from now, so work done since then is part of the wait: 960 ms
  // of fading after a RESET leaves 1040 ms of a `WAIT 20`.
  const std::uint32_t target = f.roll.time_base + static_cast<std::uint32_t>(ms);
  for (;;) {
    // The signed difference stays right when the millisecond counter wraps: target 5 at time
    // 4294967290 leaves 11.
    std::int32_t left = static_cast<std::int32_t>(target - f.platform.Milliseconds());
    if (left <= 0) break;
    ProcessMessages(f);
    if (RollStopped(f)) break;
    // Measured again because handling messages takes time too.
    left = static_cast<std::int32_t>(target - f.platform.Milliseconds());
    if (left <= 0) break;
    if (left < kWaitUnitMs) {
      f.platform.Sleep(static_cast<std::uint32_t>(left));
      break;
    }
    f.platform.Sleep(kWaitUnitMs);
  }
  // The next WAIT counts from the real end of this one, so an overrun is not made up later.
  f.roll.time_base = f.platform.Milliseconds();
}

void RunWord(TForm1& f, const RollLine& line) {
  RollState& r = f.roll;
  const std::string_view argument = TrimBlanks(line.argument);
  // Read for each word, though GRA, WIN and CENTER parse the argument themselves.
  const int number = ReadLenientNumber(argument);
  if (line.word == "MUSIC") {
    SetMusic(f, number);
  } else if (line.word == "GRA") {
    ShowRollPicture(f, argument);
  } else if (line.word == "WIN") {
    SetWindow(f, RollWindowOf(argument));
  } else if (line.word == "PUT") {
    PutBlock(f, number);
  } else if (line.word == "ERA") {
    EraseWindow(f, number);
  } else if (line.word == "RESET" || line.word == "HOOK") {
    r.time_base = f.platform.Milliseconds();
  } else if (line.word == "WAIT") {
    WaitFromTimeBase(f, number * kWaitUnitMs);
  } else if (line.word == "CENTER") {
    r.alignment = ParseCenterLetters(argument);
  }
}

void RunRollLine(TForm1& f, std::string_view text) {
  RollState& r = f.roll;
  const RollLine line = ParseRollLine(text);
  if (line.command) {
    r.block_ended = true;
    RunWord(f, line);
    return;
  }
  // Cleared only when new text follows a command, so the block outlives PUT, ERA or WAIT and can
  // be put up again.
  if (r.block_ended) r.block.clear();
  r.block_ended = false;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  r.block.emplace_back(text);
}

// The roll script's lines, copied out of the data buffer that the roll's own commands may
// reuse.
std::vector<std::string> DataLines(TForm1& f) {
  std::vector<std::string> lines;
  for (int offset = 0; offset < f.script.data_size;) lines.emplace_back(ReadDataLine(f, offset));
  return lines;
}

}  // namespace

int CmdRoll(TForm1& f, char* args) {
  BreakSkipAndAuto(f, true);
  // Leaves before BeginRoll, so a missing script does not lock the menus.
  if (!LoadScript(f, std::string(TrimBlanks(args)), kTargetData)) return kYield;
  const std::vector<std::string> lines = DataLines(f);
  BeginRoll(f, kScreenStaffRoll);
  RollState& r = f.roll;
  SetWindow(f, kDefaultWindow);
  // WAIT counts from the start of the roll until the first RESET, HOOK or WAIT.
  r.time_base = f.platform.Milliseconds();
  for (std::size_t i = 0; i < lines.size() && !RollStopped(f); ++i) {
    r.offset = static_cast<int>(i) + 1;
    RunRollLine(f, lines[i]);
    // The pause holds between script lines only; a fade or wait under way runs to its end first.
    // ResumeRolls clears it.
    while (r.paused && !RollStopped(f)) {
      ProcessMessages(f);
      f.platform.Sleep(kPausePollMs);
    }
  }
  EndRoll(f);
  return kYield;
}

// With no roll running the kind is the story's, and no pause is set.
void PauseRolls(TForm1& f) {
  if (f.roll.kind != kScreenStory) f.roll.paused = true;
}

void ResumeRolls(TForm1& f, bool closing) {
  RollState& r = f.roll;
  r.paused = false;
  // The scrolling roll ends whatever `closing` says, while the staff roll goes on unless it is
  // set.
  if (closing || r.kind == kScreenScrollingRoll) r.aborted = true;
}

}  // namespace tsumugi
