#pragma once
// The 128-byte header of a slot file: the detail text (date, time and scene title) and the
// player's comment, as the save/load dialog lists them.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace tsumugi {

inline constexpr std::size_t kCommentLimit = 30;  // bytes: 15 full-width characters

struct SlotHeader {
  bool occupied = false;  // the slot file exists
  std::string date;       // UTF-8, "YYYY/MM/DD hh:mm:ss"
  std::string detail;     // UTF-8, the text from byte 20: the scene title
  std::string comment;    // UTF-8
};

// Reads only the header; a missing file is an empty slot.
SlotHeader ReadSlotHeader(const std::filesystem::path& path);

// "YYYY/MM/DD hh:mm:ss  title", with "(Map)" on the map screen, at most 94 bytes (Shift-JIS).
std::string SlotDetailText(const DateTime& now, std::string_view title, bool on_map);

// The first 30 bytes of a comment (Shift-JIS), ending before a character that would not fit.
std::string CutComment(std::string_view comment);

// Fills `header` (128 bytes): the detail text and the comment, each ended by a NUL, the rest 0.
void WriteSlotHeader(std::span<std::uint8_t> header, std::string_view detail,
                     std::string_view comment);

// The comment field alone, for a new comment on an existing slot.
void PutSlotComment(std::span<std::uint8_t> header, std::string_view comment);

}  // namespace tsumugi
