/*
 * Plays a scene's pictures as a faint slide show without running its script. PictureLines picks
 * the picture commands out of the script's bytes, ApplyPictureLine puts each into the background
 * and scene buffers, and PreviewScene blends the scene with the untouched display buffer into a
 * third one and shows that. The shared r.preview state ties it to the mouse: a click during a wait
 * sets it to kAbort, which ends the loops.
 */
#include "extras/recollection_preview.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_index.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/scene.h"
#include "image/picture_loader.h"
#include "script/script_store.h"

namespace tsumugi {
namespace {

constexpr int kStepMs = 100;
constexpr int kPictureHold = 5;  // steps a background stays
constexpr int kSpriteHold = 1;
constexpr int kScreenWeight = 80;  // of 256; the scene gets the rest

struct PictureLine {
  std::string command;  // GRA, GRB, SPR or BG
  std::string argument;
};

// The command word after the line's first character and the text after its blanks;
// @sprmv and @bg_anim are other commands.
std::optional<PictureLine> AsPictureLine(std::string_view upper) {
  if (upper.size() < 2) return std::nullopt;
  // With no blank the search gives npos, which min turns into the line's length. "@BG  SKY,1"
  // splits into "BG" and "SKY,1".
  const std::size_t end = std::min(upper.find_first_of(" \t", 1), upper.size());
  const std::string_view command = upper.substr(1, end - 1);
  if (command != "GRA" && command != "GRB" && command != "SPR" && command != "BG") {
    return std::nullopt;
  }
  const std::size_t start = std::min(upper.find_first_not_of(" \t", end), upper.size());
  return PictureLine{std::string(command), std::string(upper.substr(start))};
}

std::vector<PictureLine> PictureLines(std::span<const std::uint8_t> script) {
  std::vector<PictureLine> lines;
  std::string line;
  const auto keep = [&lines](const std::string& text) {
    if (auto picture = AsPictureLine(UpperCaseSjis(text))) lines.push_back(std::move(*picture));
  };
  for (const std::uint8_t b : script) {
    if (b != 0) {
      line.push_back(static_cast<char>(b));
      continue;
    }
    keep(line);
    line.clear();
  }
  // Takes a last line that has no NUL after it; an empty rest is too short and is dropped.
  keep(line);
  return lines;
}

std::string_view BeforeComma(std::string_view text) { return text.substr(0, text.find(',')); }

// Puts the line's picture into the scene; the steps to hold it, 0 when nothing is to be shown.
int ApplyPictureLine(TForm1& f, const PictureLine& line) {
  const std::string_view value = line.argument;
  // Changes the background without composing, so it shows with the next line that composes the
  // scene.
  if (line.command == "GRB") {
    SetBackground(f, value);
    return 0;
  }
  if (line.command == "SPR") {
    ParseSpriteState(f, value);
    ComposeScene(f);
    return kSpriteHold;
  }
  if (line.command == "BG") {
    SetBackground(f, BeforeComma(value));
    ComposeScene(f);
    return kPictureHold;
  }
  // What is left is GRA, whose first argument character selects the kind of picture; an empty
  // argument has none to read.
  if (value.empty()) return 0;
  switch (value[0]) {
    case '#':
      SetBackground(f, value);
      break;
    case 'A':
      LoadPicture(f.archives, BeforeComma(value), f.screens.background);
      break;
    case 'B':
      ParseSpriteState(f, value);
      ComposeScene(f);
      return kSpriteHold;
    default:
      return 0;
  }
  ComposeScene(f);
  return kPictureHold;
}

}  // namespace

void PreviewScene(TForm1& f, int number) {
  Recollection& r = f.recollection;
  if (!r.catalogue.IsScene(number)) return;
  const auto script =
      ReadScriptBytes(f, r.catalogue.lines[static_cast<std::size_t>(number)].script);
  if (!script) return;
  // While this is set, MouseMove does nothing and MouseDown asks for an abort instead of acting on
  // what it hits.
  r.preview = PreviewState::kRunning;
  r.previewed = number;
  for (const PictureLine& line : PictureLines(*script)) {
    if (r.preview != PreviewState::kRunning || f.closed) break;
    const int hold = ApplyPictureLine(f, line);
    if (hold == 0) continue;
    BlendConstant(f.screens.display, f.screens.scene, f.screens.blend, kScreenWeight);
    ShowPicture(f, f.screens.blend);
    RestartFrameClock(f);
    // Counts by what WaitFrameSlot returns, so a hold of 5 means five 100 ms steps and not
    // necessarily five passes.
    for (int step = 0; step < hold && r.preview == PreviewState::kRunning && !f.closed;) {
      step += WaitFrameSlot(f, kStepMs);
    }
  }
  ShowPicture(f, f.screens.display);
  r.lit = {};
  r.preview = PreviewState::kIdle;
  r.previewed = 0;
}

}  // namespace tsumugi
