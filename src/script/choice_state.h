#pragma once
// The choice table that `@select` and `@clickmap` fill, and the state of a choice that waits:
// the hovered entry, the plate layout, the timed choice and the choice record.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/picture.h"

namespace tsumugi {

inline constexpr int kMaxChoices = 32;
// A choice text must fit 63 bytes and the NUL of its field.
inline constexpr std::size_t kChoiceTextLimit = 64;
// Recorded choice numbers; a record that would grow past this stops recording.
inline constexpr int kChoiceRecordSize = 4096;

// The choice kinds of a waiting choice.
enum ChoiceKind : int {
  kChoiceNone = 0,
  kChoiceSelect = 1,
  kChoiceSelectNovel = 2,
  kChoiceClickMap = 4,
  kChoiceSelectionTree = 6,
};

enum class AreaKind : std::uint8_t { kRectangle, kColour };

struct ChoiceEntry {
  std::string text;  // Shift-JIS
  int body = 0;      // read offset of the alternative's first line
  bool defined = false;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // Click maps.
  AreaKind kind = AreaKind::kRectangle;
  std::uint32_t colour = 0;  // 0x00RRGGBB of the area's colour, each channel a multiple of 16
  int cursor = 0;
  bool second_source = false;  // `#` areas also copy (sx1, sy1)-(sx2, sy2) to (dx, dy)
  int sx1 = 0;
  int sy1 = 0;
  int sx2 = 0;
  int sy2 = 0;
  int dx = 0;
  int dy = 0;
};

struct ChoiceState {
  int kind = kChoiceNone;                            // of the choice that waits
  std::array<ChoiceEntry, kMaxChoices + 1> entries;  // [0]: the end of the construct
  int count = 0;
  int hovered = -1;  // -1 not yet known, 0 none

  // Normal-mode plates.
  int plate_left = 0;
  int plate_width = 0;
  int plate_height = 0;  // the visible plate: half of the stacked picture
  int first_top = 0;
  int pitch = 0;
  Picture highlight{800, 600};

  // Timed choice of a click map: ticks left and the entry it chooses (0: none).
  int timed_ticks = 0;
  int timed_entry = 0;

  std::vector<std::uint8_t> record = std::vector<std::uint8_t>(kChoiceRecordSize);
};

}  // namespace tsumugi
