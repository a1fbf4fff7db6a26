#pragma once
// The ten record slots of the recollection screen: playlists of catalogue numbers with a name
// each, kept in kaiso.dat (10 x 50 little-endian ints, then 10 names of 64 bytes). The screen
// uses the first 25 entries and keeps them without gaps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "extras/recollection_catalogue.h"
#include "save/save_state.h"

namespace tsumugi {

inline constexpr int kRecordSlots = 10;
inline constexpr int kSlotEntries = 50;
inline constexpr int kShownEntries = 25;
inline constexpr std::size_t kSlotNameBytes = 64;  // with its NUL
inline constexpr std::size_t kSlotNameLimit = 24;  // what the rename keeps: 12 full-width
inline constexpr std::size_t kSlotNamesOffset = 2000;

struct RecordSlot {
  std::array<int, kSlotEntries> entries{};  // catalogue numbers, 0 empty
  std::string name;                         // Shift-JIS, at most 63 bytes

  int Count() const;  // entries before the first empty one among those shown
  bool operator==(const RecordSlot&) const = default;
};

using RecordSlots = std::array<RecordSlot, kRecordSlots>;

// The slots of a kaiso.dat image. A file of another size holds nothing; a name without its
// NUL is empty, and an entry that is no scene of the catalogue is empty, the rest closing up.
RecordSlots DecodeRecordSlots(std::span<const std::uint8_t> file,
                              const RecollectionCatalogue& catalogue);
void EncodeRecordSlots(const RecordSlots& slots,
                       std::span<std::uint8_t, kRecollectionFileSize> file);

// The name of slot `index` (0-based) before the player names it.
std::string DefaultSlotName(int index);

// The first `limit` bytes of a Shift-JIS text, less a lead byte whose trail would be cut off.
std::string CutAtWholeCharacter(std::string_view sjis, std::size_t limit);

// Takes the entry of row `row` out; the rows below move up. Returns it (0 when empty).
int RemoveSlotEntry(RecordSlot& slot, int row);
// Puts `number` at row `row`: over an occupied row the rest move down and the 25th is lost;
// an empty row appends after the last entry. The shown entries stay without gaps.
void InsertSlotEntry(RecordSlot& slot, int row, int number);

}  // namespace tsumugi
