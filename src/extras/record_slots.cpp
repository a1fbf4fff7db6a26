/*
 * Converts the record slots to and from their fixed-size file image and edits one slot's playlist.
 * A single routine walks the layout in both directions, so reading and writing agree on every
 * offset. Both edits finish by clearing whatever follows the first empty shown entry.
 */
#include "extras/record_slots.h"

#include <algorithm>
#include <cstdio>

#include "core/field_io.h"
#include "core/shift_jis.h"

namespace tsumugi {
namespace {

// The file's two blocks as they lie on disk.
struct RawSlots {
  std::array<std::array<std::int32_t, kSlotEntries>, kRecordSlots> entries{};
  std::array<std::array<char, kSlotNameBytes>, kRecordSlots> names{};
};

// Entry i of slot s lies at byte (s * 50 + i) * 4, so entry 2 of slot 1 is at 208. The last entry
// ends at 2000, where the names begin.
void SyncSlots(FieldIo& io, RawSlots& raw) {
  for (std::size_t s = 0; s < raw.entries.size(); ++s) {
    for (std::size_t i = 0; i < raw.entries[s].size(); ++i) {
      io.I32((s * kSlotEntries + i) * 4, raw.entries[s][i]);
    }
    io.Bytes(kSlotNamesOffset + s * kSlotNameBytes, std::span<char>(raw.names[s]));
  }
}

// Every shown entry after the first empty one is cleared, so no gap stays.
void CloseGaps(RecordSlot& slot) {
  const int count = slot.Count();
  for (int i = count; i < kShownEntries; ++i) slot.entries[static_cast<std::size_t>(i)] = 0;
}

}  // namespace

int RecordSlot::Count() const {
  int n = 0;
  while (n < kShownEntries && entries[static_cast<std::size_t>(n)] != 0) ++n;
  return n;
}

RecordSlots DecodeRecordSlots(std::span<const std::uint8_t> file,
                              const RecollectionCatalogue& catalogue) {
  RecordSlots slots{};
  if (file.size() != kRecollectionFileSize) return slots;
  FieldIo reader = FieldIo::Reader(file);
  RawSlots raw;
  SyncSlots(reader, raw);
  for (std::size_t s = 0; s < slots.size(); ++s) {
    RecordSlot& slot = slots[s];
    // Advances only for accepted numbers: 5, an unknown number, 9 is stored as 5, 9, and the
    // zeroed array supplies the empty tail.
    int kept = 0;
    for (const std::int32_t number : raw.entries[s]) {
      if (catalogue.IsScene(number)) slot.entries[static_cast<std::size_t>(kept++)] = number;
    }
    const auto& name = raw.names[s];
    const auto nul = std::find(name.begin(), name.end(), '\0');
    if (nul != name.end()) slot.name.assign(name.begin(), nul);
  }
  return slots;
}

void EncodeRecordSlots(const RecordSlots& slots,
                       std::span<std::uint8_t, kRecollectionFileSize> file) {
  RawSlots raw;
  for (std::size_t s = 0; s < slots.size(); ++s) {
    raw.entries[s] = slots[s].entries;
    const std::string& name = slots[s].name;
    // Copying at most 63 bytes into a zeroed array leaves the NUL without which decoding drops the
    // name.
    std::copy_n(name.begin(), std::min(name.size(), kSlotNameBytes - 1), raw.names[s].begin());
  }
  FieldIo writer = FieldIo::Writer(file);
  SyncSlots(writer, raw);
}

std::string DefaultSlotName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "Record Slot %d", index + 1);
  return name;
}

std::string CutAtWholeCharacter(std::string_view sjis, std::size_t limit) {
  return std::string(WholeSjisCharacters(sjis, limit));
}

int RemoveSlotEntry(RecordSlot& slot, int row) {
  if (row < 0 || row >= kShownEntries) return 0;
  auto& e = slot.entries;
  const int value = e[static_cast<std::size_t>(row)];
  // For row 1, entries 2 to 24 move to 1 to 23. Entry 24 would then stand twice, hence the zero
  // after it.
  std::copy(e.begin() + row + 1, e.begin() + kShownEntries, e.begin() + row);
  e[kShownEntries - 1] = 0;
  CloseGaps(slot);
  return value;
}

void InsertSlotEntry(RecordSlot& slot, int row, int number) {
  if (row < 0 || row >= kShownEntries || number == 0) return;
  auto& e = slot.entries;
  if (e[static_cast<std::size_t>(row)] != 0) {
    // The ranges overlap and the target lies further along, so copying starts from the end; a
    // forward copy would repeat one entry down the list.
    std::copy_backward(e.begin() + row, e.begin() + kShownEntries - 1, e.begin() + kShownEntries);
    e[static_cast<std::size_t>(row)] = number;
  } else {
    // An empty shown row means Count is below 25, so this index stays among the shown entries.
    e[static_cast<std::size_t>(slot.Count())] = number;
  }
  CloseGaps(slot);
}

}  // namespace tsumugi
