/*
 * Converts between the header bytes of a slot file and the texts the dialog lists. The writing
 * functions take Shift-JIS, and reading turns it into UTF-8. One detail field carries both date
 * and title, so the layout made by SlotDetailText and the offsets at which ReadSlotHeader splits
 * it must change together.
 */
#include "save/slot_header.h"

#include <algorithm>
#include <cstdio>

#include "core/field_io.h"
#include "core/save_layout.h"
#include "core/shift_jis.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace tsumugi {
namespace {

constexpr std::size_t kDetailLimit = 94;
constexpr std::size_t kDateLength = 19;
constexpr std::size_t kDetailFrom = 20;  // the dialog's column: one blank, then the title

std::string Field(std::span<const std::uint8_t> header, std::size_t at, std::size_t width) {
  std::string text;
  FieldIo reader = FieldIo::Reader(header);
  reader.Text(at, text, width);
  return text;
}

}  // namespace

SlotHeader ReadSlotHeader(const std::filesystem::path& path) {
  SlotHeader slot;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return slot;
  // Set before the read, so a file whose header cannot be read is still listed as occupied, with
  // blank texts.
  slot.occupied = true;
  const auto header = ReadFileRange(path, 0, kSaveHeaderSize);
  if (!header) return slot;
  const std::string detail = Field(*header, kSaveDetail, kSaveDetailSize);
  slot.date = SjisToUtf8(detail.substr(0, kDateLength));
  // substr throws when its start lies past the end, hence the test for a short field.
  if (detail.size() > kDetailFrom) slot.detail = SjisToUtf8(detail.substr(kDetailFrom));
  slot.comment = SjisToUtf8(Field(*header, kSaveComment, kSaveCommentSize));
  return slot;
}

std::string SlotDetailText(const DateTime& now, std::string_view title, bool on_map) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d  ", now.year, now.month,
                now.day, now.hour, now.minute, now.second);
  std::string text = stamp;
  text += title;
  if (on_map) text += "(Map)";
  // The stamp takes 21 bytes, which leaves 73. The map mark is added before the cut, so a title of
  // 70 bytes gives 96 and keeps only "(Ma".
  if (text.size() > kDetailLimit) text.resize(kDetailLimit);
  return text;
}

std::string CutComment(std::string_view comment) {
  return std::string(WholeSjisCharacters(comment, kCommentLimit));
}

void WriteSlotHeader(std::span<std::uint8_t> header, std::string_view detail,
                     std::string_view comment) {
  // Must come first: it clears the bytes around the fields and would wipe them if done later.
  std::fill(header.begin(), header.end(), 0);
  std::string text(detail);
  FieldIo writer = FieldIo::Writer(header);
  writer.Text(kSaveDetail, text, kSaveDetailSize);
  PutSlotComment(header, comment);
}

void PutSlotComment(std::span<std::uint8_t> header, std::string_view comment) {
  std::string text = CutComment(comment);
  FieldIo writer = FieldIo::Writer(header);
  writer.Text(kSaveComment, text, kSaveCommentSize);
}

}  // namespace tsumugi
