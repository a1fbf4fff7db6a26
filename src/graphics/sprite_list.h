#pragma once
// The sprite slot lists of `@spr` and saves ("B01,B02,5", "-,B09"), and the sprite layouts.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "graphics/layers.h"

namespace tsumugi {

using SpriteSlots = std::array<std::string, kSpriteSlots>;

struct SpriteListResult {
  int count = 0;       // sprites in use, 0..5
  int transition = 0;  // a trailing number of the list, 1 when there is none
};

// Applies an upper-case slot list split at "," and ":": field i replaces slot i, "-" keeps
// it, an absent field empties it. A last field that starts with a digit is the transition;
// a trailing "," counts one more (empty) slot.
SpriteListResult ApplySpriteList(SpriteSlots& slots, std::string_view text);

// Slots 0 .. count - 1 joined with ",", cut to the sprite state field.
std::string JoinSpriteSlots(const SpriteSlots& slots, int count);

// The slots in drawing order for `count` sprites (later ones cover earlier ones); empty for
// counts without a layout. `swapped` is the sprite order flag S024.
std::span<const int> SpriteDrawOrder(int count, bool swapped);

// First system variable of the layout centres (S080 + base) and tops (S090 + base) of a count.
int SpriteLayoutBase(int count);

}  // namespace tsumugi
