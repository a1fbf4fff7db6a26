/*
 * Keeps the backlog text and the page history up to date. Text is appended to the entry being
 * written until a break completes it; the window of entries then grows by one or slides one slot
 * on. Pages go into a ring indexed by page_count, together with the voices gathered since the last
 * record.
 */
#include "text/backlog.h"

#include <algorithm>
#include <cstring>

#include "core/shift_jis.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kEntryBytes = kBacklogEntrySize - 1;

// Whole characters of `text` that fit in `room` bytes.
std::size_t WholeCharactersWithin(std::string_view text, std::size_t room) {
  std::size_t at = 0;
  // Steps by whole characters, so a two-byte character is never split at the limit.
  while (at < text.size()) {
    const std::size_t width = TextCharacterWidth(text, at);
    if (at + width > room) break;
    at += width;
  }
  return at;
}

}  // namespace

void AppendBacklogText(BacklogSaved& log, std::string_view text) {
  // `length` counts from the start of Text(), so the completed entries come off first: length 150
  // with count 2 leaves 10 bytes used and room for 59.
  const int used = log.length - log.count * kBacklogEntrySize;
  const std::size_t kept =
      WholeCharactersWithin(text, static_cast<std::size_t>(kEntryBytes - used));
  char* const out = log.Text();
  std::memcpy(out + log.length, text.data(), kept);
  log.length += static_cast<int>(kept);
  out[log.length] = '\0';
}

void BreakBacklogLine(BacklogSaved& log) {
  log.Text()[log.length] = '\0';
  if (log.count == kBacklogEntries) {
    // Drops the oldest entry by sliding the window one slot on. The entry being written starts
    // as a copy of the one just completed, its first byte cleared below: the bytes past its end
    // are saved too.
    if (log.first + kBacklogWindowSlots == kBacklogSlots) {
      std::memmove(log.slots.data(), log.Text(), kBacklogWindowSlots * kBacklogEntrySize);
      log.first = 0;
    }
    ++log.first;
    char* const last = log.Text() + kBacklogEntries * kBacklogEntrySize;
    std::memcpy(last, last - kBacklogEntrySize, kBacklogEntrySize);
  } else {
    ++log.count;
  }
  // Completed entries take their full 70 bytes however short their text, so the next one starts at
  // a multiple of that size.
  log.length = log.count * kBacklogEntrySize;
  log.Text()[log.length] = '\0';
}

std::string_view BacklogEntry(const BacklogSaved& log, int i) {
  const char* entry = log.Text() + i * kBacklogEntrySize;
  return {entry, strnlen(entry, kEntryBytes)};
}

std::vector<std::string_view> BacklogEntries(const BacklogSaved& log) {
  std::vector<std::string_view> entries;
  for (int i = 0; i < log.count; ++i) entries.push_back(BacklogEntry(log, i));
  return entries;
}

void AppendBacklogText(TForm1& f, std::string_view text) {
  AppendBacklogText(f.backlog.saved, text);
}

void BreakBacklogLine(TForm1& f) {
  BreakBacklogLine(f.backlog.saved);
  f.vars.S[sys::kWrapped] = 0;
}

void AddPageVoice(TForm1& f, std::string_view name) {
  std::string& voices = f.backlog.page_voices;
  voices.append(name).append(" ");
  // Only ever shortens, to 255 bytes at most; a name at the limit can be cut in the middle.
  voices.resize(std::min(voices.size(), kHistoryVoicesSize - 1));
}

void RecordPage(TForm1& f) {
  BacklogSaved& log = f.backlog.saved;
  HistoryEntry& e = log.history[log.page_count % kHistoryEntries];
  e.chars = f.text.saved.page.chars;
  e.picture = f.layers.saved.background_name + "," + f.layers.saved.sprite_state;
  e.overlay_opacity = f.vars.S[sys::kOverlayOpacity];
  for (int i = 0; i < kHistorySpriteLayouts; ++i) {
    e.sprite_centres[i] = f.vars.S[sys::kSpriteCentres + i];
    e.sprite_tops[i] = f.vars.S[sys::kSpriteTops + i];
  }
  e.novel = IsNovelMode(f);
  // Taking the voices leaves the list empty for what is played next.
  e.voices = std::exchange(f.backlog.page_voices, {});
  f.vars.S[sys::kRewindProvisional] = 0;
  ++log.page_count;
}

void RecordProvisionalPage(TForm1& f) {
  RecordPage(f);
  // Set after RecordPage, which clears it. Stepping the count back makes the next record land in
  // the same ring slot.
  f.vars.S[sys::kRewindProvisional] = 1;
  --f.backlog.saved.page_count;
}

void ClearBacklog(TForm1& f) { f.backlog = Backlog{}; }

}  // namespace tsumugi
