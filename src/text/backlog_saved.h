#pragma once
// What a save carries of the two reading records: the backlog text and the scene-rewind
// history. The entry being written past the 200 completed ones is not saved; a load starts it
// again from the saved write position.

#include <array>
#include <cstddef>
#include <cstdint>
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

struct BacklogSaved {
  // Fixed entries, so that the view scrolls without parsing: `count` completed ones, then the
  // one being written, which ends at `length` bytes from the start.
  std::array<char, (kBacklogEntries + 1) * kBacklogEntrySize> text{};
  int count = 0;
  int length = 0;

  // A ring indexed by the page count modulo 50.
  std::array<HistoryEntry, kHistoryEntries> history;
  int page_count = 0;  // pages recorded since start

  bool operator==(const BacklogSaved&) const = default;
};

inline void SyncSaved(FieldIo& io, BacklogSaved& s) {
  io.I32(SavedRunnerOffset(kRunnerBacklogCount), s.count);
  io.I32(SavedRunnerOffset(kRunnerBacklogLength), s.length);
  // With 200 entries complete, the one being written lies past the block and is not kept.
  if (io.reading() && s.count == kBacklogEntries) s.length = kBacklogEntries * kBacklogEntrySize;
  io.Bytes(kSaveBacklog, std::span(s.text).first(kBacklogEntries * kBacklogEntrySize));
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
