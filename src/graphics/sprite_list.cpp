/*
 * Turns sprite list text into slots and back, and maps a sprite count to its drawing order and
 * layout variables. The slots belong to the caller and live on between calls, which is what lets
 * "-" keep an earlier sprite. The count from ApplySpriteList is what the other functions expect.
 */
#include "graphics/sprite_list.h"

#include <algorithm>

#include "core/lenient_number.h"

namespace tsumugi {

SpriteListResult ApplySpriteList(SpriteSlots& slots, std::string_view text) {
  std::size_t start = 0;
  for (int i = 0; i < kSpriteSlots; ++i) {
    std::string_view field;
    // After the last field start is size + 1, so the remaining slots are emptied.
    if (start <= text.size()) {
      const std::size_t end = std::min(text.find_first_of(",:", start), text.size());
      field = text.substr(start, end - start);
      start = end + 1;
    }
    if (field != "-") slots[i] = std::string(field);
  }
  int k = kSpriteSlots - 1;
  while (k >= 0 && slots[k].empty()) --k;
  if (text.empty() || k < 0) return {0, 0};

  SpriteListResult result{k, 1};
  // "B01,B02,5" leaves k at 2 and gives count 2, transition 5. The "5" stays in slot 2, beyond the
  // count.
  if (slots[k][0] >= '0' && slots[k][0] <= '9') {
    result.transition = ReadLenientNumber(slots[k]);
  } else {
    ++result.count;
  }
  // "B01," counts 2, the second slot being empty.
  if (text.back() == ',') ++result.count;
  // Five names and a trailing comma would claim a sixth slot.
  result.count = std::min(result.count, kSpriteSlots);
  // Reached by ",5", for example: a transition with no sprite before it.
  if (result.count == 1 && slots[0].empty()) result.count = 0;
  return result;
}

std::string JoinSpriteSlots(const SpriteSlots& slots, int count) {
  std::string joined;
  for (int i = 0; i < std::clamp(count, 0, kSpriteSlots); ++i) {
    if (i > 0) joined += ',';
    joined += slots[i];
  }
  if (joined.size() > kSpriteStateLength) joined.resize(kSpriteStateLength);
  return joined;
}

// The spans point at static tables, so they stay valid after the return.
std::span<const int> SpriteDrawOrder(int count, bool swapped) {
  static constexpr int kOne[] = {0};
  static constexpr int kTwo[] = {0, 1};
  static constexpr int kTwoSwapped[] = {1, 0};
  static constexpr int kThree[] = {0, 2, 1};  // the middle one on top
  static constexpr int kFour[] = {0, 1, 3, 2};
  static constexpr int kFourSwapped[] = {3, 2, 0, 1};
  switch (count) {
    case 1:
      return kOne;
    case 2:
      return swapped ? std::span<const int>(kTwoSwapped) : std::span<const int>(kTwo);
    case 3:
      return kThree;
    case 4:
      return swapped ? std::span<const int>(kFourSwapped) : std::span<const int>(kFour);
    default:
      return {};
  }
}

int SpriteLayoutBase(int count) {
  // The layouts lie one after another: one sprite uses index 0, two use 1 and 2, three use 3 to 5,
  // four use 6 to 9.
  static constexpr int kBase[] = {0, 0, 1, 3, 6};
  return count >= 1 && count <= 4 ? kBase[count] : 0;
}

}  // namespace tsumugi
