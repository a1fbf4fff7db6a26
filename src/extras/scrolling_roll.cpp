/*
 * Plays the `sroll` script as text that rises row by row through a fixed window, in a loop inside
 * the command itself. CmdSroll draws the lines once into one tall picture, then each pass copies a
 * window-high slice of it into f.PB and moves f.roll.offset on by the frame slots that passed. The
 * loop ends at the last offset or when RollStopped sees the game closed or the abort flag, which a
 * click through ScrollingRollScreen can set.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "extras/roll_loop.h"
#include "extras/staff_roll.h"
#include "image/picture_copy.h"
#include "platform/glyph_font.h"
#include "script/command_table.h"
#include "script/script_store.h"
#include "script/variables.h"
#include "sound/sound_engine.h"
#include "text/font_text.h"

namespace tsumugi {
namespace {

constexpr const char* kScrollFont = "ＭＳ ゴシック";
constexpr int kFontPixels = 20;
constexpr int kLinePitch = 24;
constexpr int kTextWidth = 420;
constexpr PixelRect kWindow{270, 20, kTextWidth, 560};
// The roll stops when its last line has risen to here in the window.
constexpr int kEndRows = 240;
constexpr int kRowPeriodMs = 30;

// The lines of `sroll` up to its `}`, as written.
std::vector<std::string> ScrollLines(TForm1& f) {
  std::vector<std::string> lines;
  // ReadDataLine moves `offset` on; without a `}` the lines run to the end of the data.
  for (int offset = 0; offset < f.script.data_size;) {
    std::string_view line = ReadDataLine(f, offset);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line == "}") break;
    lines.emplace_back(line);
  }
  return lines;
}

Picture RenderLines(const std::vector<std::string>& lines) {
  Picture text(kTextWidth, kLinePitch * static_cast<int>(lines.size()));
  std::fill(text.pixels.begin(), text.pixels.end(), 0);
  const auto font = GlyphFont::Open(kScrollFont, kFontPixels, false);
  // Without the font the picture stays black but keeps its height, so the roll still takes its
  // full time.
  if (!font) return text;
  FontGlyphCache glyphs;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    DrawFontText(text, *font, glyphs, lines[i], 0, kLinePitch * static_cast<int>(i), 255);
  }
  return text;
}

// The window onto the text from row `first`; rows past the text are black.
void ShowWindowAt(TForm1& f, const Picture& text, int first) {
  // Three bytes a pixel; the text picture is exactly as wide as the window, so a row is copied
  // whole.
  const std::size_t row_bytes = static_cast<std::size_t>(kWindow.width) * 3;
  for (int row = 0; row < kWindow.height; ++row) {
    std::uint8_t* to = f.PB.Row(kWindow.y + row) + kWindow.x * 3;
    const int from = first + row;
    if (from >= 0 && from < text.height) {
      std::copy_n(text.Row(from), row_bytes, to);
    } else {
      std::fill_n(to, row_bytes, 0);
    }
  }
  InvalidateScreen(f, kWindow);
}

class ScrollingRollScreen final : public Screen {
 public:
  void MouseDown(TForm1& f, MouseButton, int, int) override {
    // Only a player who has seen the ending once may cut it short.
    if (f.vars.E.Test(kClearedSceneFlag)) f.roll.aborted = true;
  }
};

}  // namespace

int CmdSroll(TForm1& f, char*) {
  BeginRoll(f, kScreenScrollingRoll);
  const std::vector<std::string> lines =
      LoadScript(f, "sroll", kTargetData) ? ScrollLines(f) : std::vector<std::string>{};
  const Picture text = RenderLines(lines);
  std::fill(f.screens.display.pixels.begin(), f.screens.display.pixels.end(), 0);
  ShowPicture(f, f.screens.display);
  // 30 lines make 720 rows and a last offset of 480; up to 10 lines (240 rows) give 0 and stand
  // still.
  const int last = std::max(0, text.height - kEndRows);
  RestartFrameClock(f);
  RollState& r = f.roll;
  while (r.offset < last) {
    ShowWindowAt(f, text, r.offset);
    const int rows = WaitFrameSlot(f, kRowPeriodMs);
    if (RollStopped(f)) break;
    // A late frame moves several rows at once, and the minimum makes the roll land exactly on
    // `last`.
    r.offset = std::min(last, r.offset + rows);
  }
  // A click jumps to the final position; a closed game draws nothing more.
  if (!f.closed) ShowWindowAt(f, text, last);
  StopMusic(f);
  EndRoll(f);
  return kYield;
}

std::unique_ptr<Screen> MakeScrollingRollScreen() {
  return std::make_unique<ScrollingRollScreen>();
}

}  // namespace tsumugi
