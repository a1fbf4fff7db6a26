#pragma once
// What a save carries of the two reading records: the backlog text and the scene-rewind
// history. The entry being written past the 200 completed ones is not saved; a load starts it
// again from the saved write position.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/field_io.h"
#include "core/save_layout.h"
#include "text/text_page.h"

namespace tsumugi {

inline constexpr int kBacklogEntrySize = 70;  // 69 bytes of Shift-JIS and the NUL
inline constexpr int kBacklogEntries = 200;   // completed entries kept
inline constexpr int kHistoryEntries = 50;
inline constexpr int kHistorySpriteLayouts = 10;
inline constexpr std::size_t kHistoryPictureSize = 128;
inline constexpr std::size_t kHistoryVoicesSize = 256;

// One recorded page of the scene-rewind history.
struct HistoryEntry {
  TextPage::Grid chars{};
  std::string picture;  // the background name, a comma and the sprite state string
  int overlay_opacity = 0;
  std::array<int, kHistorySpriteLayouts> sprite_centres{};
  std::array<int, kHistorySpriteLayouts> sprite_tops{};
  bool novel = false;
  std::string voices;  // each voice name played on the page, followed by a blank

  bool operator==(const HistoryEntry&) const = default;
};

// The completed entries and the one being written.
inline constexpr int kBacklogWindowSlots = kBacklogEntries + 1;
// Room to slide the window over before it moves back to the start: a line break past 200 entries
// then copies one entry, and the whole window once in about 200 breaks.
inline constexpr int kBacklogSlots = 2 * kBacklogWindowSlots;

struct BacklogSaved {
  // Fixed entries, so that the view scrolls without parsing: `count` completed ones, then the
  // one being written, which ends at `length` bytes from the start of Text(). The text lies in
  // `slots` from slot `first` on, laid out as the save lays it out.
  std::array<char, kBacklogSlots * kBacklogEntrySize> slots{};
  int first = 0;
  int count = 0;
  int length = 0;

  char* Text() { return slots.data() + first * kBacklogEntrySize; }
  const char* Text() const { return slots.data() + first * kBacklogEntrySize; }

  // A ring indexed by the page count modulo 50.
  std::array<HistoryEntry, kHistoryEntries> history;
  int page_count = 0;  // pages recorded since start

  // Where the window lies in `slots` makes no difference.
  bool operator==(const BacklogSaved& o) const {
    return std::equal(Text(), Text() + kBacklogWindowSlots * kBacklogEntrySize, o.Text()) &&
           count == o.count && length == o.length && history == o.history &&
           page_count == o.page_count;
  }
};

inline void SyncSaved(FieldIo& io, BacklogSaved& s) {
  io.I32(SavedRunnerOffset(kRunnerBacklogCount), s.count);
  io.I32(SavedRunnerOffset(kRunnerBacklogLength), s.length);
  // With 200 entries complete, the one being written lies past the block and is not kept.
  if (io.reading() && s.count == kBacklogEntries) s.length = kBacklogEntries * kBacklogEntrySize;
  io.Bytes(kSaveBacklog, std::span(s.Text(), kBacklogEntries * kBacklogEntrySize));
  io.I32(SavedRunnerOffset(kRunnerRewindPages), s.page_count);
  for (int k = 0; k < kHistoryEntries; ++k) {
    HistoryEntry& e = s.history[k];
    for (int row = 0; row < kTextRows; ++row) {
      io.Bytes(kSaveHistoryPages + (k * kTextRows + row) * kTextColumns, e.chars[row]);
    }
    io.I32(kSaveHistoryOverlayOpacity + 4 * k, e.overlay_opacity);
    for (int i = 0; i < kHistorySpriteLayouts; ++i) {
      io.I32(kSaveHistorySpriteCentres + 4 * (k * kHistorySpriteLayouts + i), e.sprite_centres[i]);
      io.I32(kSaveHistorySpriteTops + 4 * (k * kHistorySpriteLayouts + i), e.sprite_tops[i]);
    }
    io.Text(kSaveHistoryPictures + k * kHistoryPictureSize, e.picture, kHistoryPictureSize);
    io.Text(kSaveHistoryVoices + k * kHistoryVoicesSize, e.voices, kHistoryVoicesSize);
    io.Flag(kSaveHistoryNovel + 4 * k, e.novel);
  }
}

}  // namespace tsumugi
