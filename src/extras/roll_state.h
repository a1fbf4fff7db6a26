#pragma once
// The staff roll (`@roll`) and the scrolling roll (`@sroll`) while one runs in its own loop.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/core_saved.h"
#include "extras/roll_layout.h"
#include "image/picture.h"
#include "platform/glyph_font.h"
#include "text/font_text.h"

namespace tsumugi {

struct RollState {
  int kind = kScreenStory;  // the screen mode of the roll that runs; the story's when none
  bool paused = false;      // the close question is open
  bool aborted = false;     // the player closed the game, or a click ended the scrolling roll
  int offset = 0;  // the staff roll's script line (from 1), the scrolling roll's first row shown

  // The staff roll.
  std::vector<std::string> block;  // Shift-JIS lines of the text block
  bool block_ended = true;         // a command came since the last text line
  PixelRect window;
  RollAlignment alignment;
  std::uint32_t time_base = 0;
  Picture text;  // the block drawn over the scene, window-sized
  Picture fade;
  std::unique_ptr<GlyphFont> font;
  FontGlyphCache glyphs;
};

}  // namespace tsumugi
