/*
 * Runs the program-level script commands: screen effects, opening a document, and requests for the
 * save and load dialogs or for closing. The effects draw on the game screen or move the window,
 * and time their own frames before returning. Load, save and exit only pass on a request and
 * yield. AnswerEffectAbort settles a click or close request that arrived during a transition.
 */
#include "script/system_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "graphics/transition.h"
#include "platform/encoding.h"
#include "platform/glyph_font.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/insertions.h"
#include "script/web_target.h"
#include "text/font_text.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kFlashes = 7;
constexpr int kFlashMs = 20;
constexpr int kQuakeSteps = 10;
constexpr int kQuakeOffset = 20;
constexpr int kQuakeMs = 50;
constexpr int kCompletionPixelSize = 32;
constexpr int kCompletionRight = 570;
constexpr int kCompletionTop = 12;
constexpr std::uint8_t kCompletionWhite = 255;

// The scene flags that count towards completion, as inclusive ranges.
constexpr std::array<std::pair<int, int>, 7> kCompletionFlags = {
    {{1, 38}, {101, 131}, {201, 250}, {301, 337}, {401, 444}, {501, 521}, {601, 607}}};

// Skipping alone does not cut effects; the setting must be on as well.
bool EffectsCut(const TForm1& f) { return f.script.skip_mode != 0 && f.settings.EFX_CUT != 0; }

void ShowFor(TForm1& f, int ms) {
  InvalidateScreen(f);
  // The clock restarts so that the wait counts from this frame and not from an earlier one.
  RestartFrameClock(f);
  WaitFrameSlot(f, ms);
}

void WhiteFlash(TForm1& f) {
  // The fill destroys the picture, so each flash puts it back from this copy and the last step
  // leaves it restored. Seven flashes of 20 ms white and 20 ms picture take about 280 ms.
  const Picture copy = f.PB;
  for (int i = 0; i < kFlashes; ++i) {
    std::fill(f.PB.pixels.begin(), f.PB.pixels.end(), 0xFF);
    ShowFor(f, kFlashMs);
    f.PB = copy;
    ShowFor(f, kFlashMs);
  }
}

// Shakes the whole window up and down, then puts it back.
void Quake(TForm1& f) {
  int left = 0;
  int top = 0;
  f.platform.GetWindowPosition(left, top);
  // n runs 20, 18, down to 2, so bit 1 alternates: 20 moves the window up, 18 down, and so on for
  // ten moves of 50 ms.
  for (int n = 2 * kQuakeSteps; n > 0; n -= 2) {
    f.platform.SetWindowPosition(left, (n & 2) != 0 ? top + kQuakeOffset : top - kQuakeOffset);
    ShowFor(f, kQuakeMs);
  }
  f.platform.SetWindowPosition(left, top);
}

// The completion figure, white on the game screen, right-aligned to its column.
void ShowCompletion(TForm1& f) {
  const auto font = GlyphFont::Open(SjisToUtf8(f.settings.FontName), kCompletionPixelSize, false);
  if (!font) return;
  const std::string figure = DecimalText(CompletionPercentage(f));
  // A figure 48 pixels wide starts at 570 - 48 = 522, so its right edge stays put whatever the
  // number of digits.
  DrawFontText(f.PB, *font, figure, kCompletionRight - FontTextWidth(*font, figure), kCompletionTop,
               kCompletionWhite);
  InvalidateScreen(f);
}

void Sepia(TForm1& f) {
  f.guards.modal_lock = true;
  // Taken before the scene is recoloured, so the earlier picture is kept.
  f.screens.saved_display = f.screens.display;
  ApplySepia(f.screens.scene);
  InvalidateWindowPanel(f);
  RecomposeScreen(f);
  ShortFade(f);
  f.guards.modal_lock = false;
}

}  // namespace

void ApplySepia(Picture& picture) {
  // The bound skips an incomplete last pixel and handles an empty picture. For blue 30, green 60,
  // red 90 the grey is 60, giving 15, 45 and 60.
  for (std::size_t i = 0; i + 2 < picture.pixels.size(); i += 3) {
    const int g = (picture.pixels[i] + picture.pixels[i + 1] + picture.pixels[i + 2]) / 3;
    picture.pixels[i] = static_cast<std::uint8_t>(g / 4);
    picture.pixels[i + 1] = static_cast<std::uint8_t>(3 * g / 4);
    picture.pixels[i + 2] = static_cast<std::uint8_t>(g);
  }
}

int CompletionPercentage(const TForm1& f) {
  int total = 0;
  int seen = 0;
  for (const auto& [first, last] : kCompletionFlags) {
    for (int n = first; n <= last; ++n) {
      ++total;
      seen += f.vars.E.Test(n) ? 1 : 0;
    }
  }
  // The division rounds down: 227 of 228 flags give 99, so 100 appears only when every counted
  // flag is set.
  return seen * 100 / total;
}

int CmdSpecial(TForm1& f, char* args) {
  if (EffectsCut(f)) return kYield;
  // Only the first character counts; empty arguments give the NUL and do nothing.
  switch (args[0]) {
    case '0':
      WhiteFlash(f);
      break;
    case '1':
      Quake(f);
      break;
    case '3':
    case '4':
      Sepia(f);
      break;
    case '6':
      ShowCompletion(f);
      break;
    default:
      break;
  }
  return kYield;
}

int CmdWeb(TForm1& f, char* args) {
  const std::string target = SjisToUtf8(args);
  std::string why;
  if (const std::optional<std::string> opened = WebTarget(target, f.options.game_dir, why)) {
    f.platform.OpenDocument(*opened);
  } else {
    // A refused target is only logged, and the script carries on as if it had opened.
    std::fprintf(stderr, "tsumugi: @web %s: not opened: %s\n", target.c_str(), why.c_str());
  }
  return kYield;
}

int CmdLoad(TForm1& f, char*) {
  // Skip and auto mode are stopped before the dialog is requested. The flag in the request is
  // false for loading and true for saving.
  BreakSkipAndAuto(f, false);
  RequestSaveLoadDialog(f, false);
  return kYield;
}

int CmdSave(TForm1& f, char*) {
  BreakSkipAndAuto(f, false);
  RequestSaveLoadDialog(f, true);
  return kYield;
}

int CmdExitgame(TForm1& f, char*) {
  RequestWindowClose(f);
  return kYield;
}

int AnswerEffectAbort(TForm1& f) {
  const int request = f.guards.abort_request;
  // Cleared before the question is asked, so the same request is not answered twice.
  f.guards.abort_request = kAbortNone;
  if (request == kAbortClose) {
    // The runner is off while the box is open and comes back on whatever the answer; OK only sets
    // exit_request.
    f.script.saved.runner_enabled = false;
    const Picture copy = f.PB;
    if (f.platform.ShowMessageBox("ゲームを終了しますか？", "確認", MessageBoxKind::kOkCancel) ==
        MessageBoxResult::kOk) {
      f.exit_request = true;
    }
    f.PB = copy;
    InvalidateScreen(f);
    f.script.saved.runner_enabled = true;
  }
  // A click yields too, but without a question.
  return request != kAbortNone ? kYield : kGoOn;
}

}  // namespace tsumugi
