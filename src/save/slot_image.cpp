/*
 * Turns the running game's state into the bytes of a slot file and back. SyncSlotParts is the
 * single walk over the areas for both directions, so a part added there is written and read alike.
 * Saving copies the state into a SlotParts first, adjusts that copy and then writes it; loading
 * fills a fresh SlotParts and hands it out only if the reader ended without an error.
 */
#include "save/slot_image.h"

#include <algorithm>

#include "core/save_layout.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "save/slot_header.h"
#include "script/variables_saved.h"

namespace tsumugi {

void SyncSlotParts(FieldIo& io, SlotParts& parts) {
  SyncSaved(io, parts.core);
  SyncSaved(io, parts.vars);
  SyncSaved(io, parts.script);
  SyncSaved(io, parts.text);
  SyncSaved(io, parts.layers);
  SyncSaved(io, parts.sound);
  SyncSaved(io, parts.backlog);
}

SlotParts SlotPartsOf(const TForm1& f) {
  SlotParts parts;
  parts.core = f.saved;
  parts.vars = f.vars;
  parts.script = f.script.saved;
  parts.text = f.text.saved;
  parts.layers = f.layers.saved;
  parts.sound = f.sound.saved;
  parts.backlog = f.backlog.saved;
  const bool on_map = f.saved.screen_mode == kScreenMap;
  // A waiting choice goes before the map case: a resume point other than 0 is used as the offset,
  // and 0 falls back to the start of the line.
  if (f.choice.kind != kChoiceNone) {
    const int resume = f.vars.S[sys::kResumePoint];
    parts.script.read_offset = resume != 0 ? resume : f.script.saved.line_start;
  } else if (on_map) {
    parts.script.read_offset = f.script.saved.line_start;
  }
  if (on_map) parts.core.screen_mode = kScreenStory;
  return parts;
}

std::vector<std::uint8_t> BuildSlotImage(const TForm1& f, const DateTime& now,
                                         std::string_view comment) {
  // The vector starts zeroed, so bytes no writer reaches, such as thumbnail rows below a small
  // scene, stay 0.
  std::vector<std::uint8_t> image(kSaveFileSize);
  const bool on_map = f.saved.screen_mode == kScreenMap;
  WriteSlotHeader(std::span(image).first(kSaveHeaderSize),
                  SlotDetailText(now, f.script.title, on_map), comment);
  SlotParts parts = SlotPartsOf(f);
  FieldIo writer = FieldIo::Writer(image);
  SyncSlotParts(writer, parts);
  WriteThumbnail(f.screens.scene, image);
  return image;
}

std::optional<SlotParts> ReadSlotImage(std::span<const std::uint8_t> image) {
  if (image.size() != kSaveFileSize) return std::nullopt;
  SlotParts parts;
  FieldIo reader = FieldIo::Reader(image);
  SyncSlotParts(reader, parts);
  if (!reader.ok()) return std::nullopt;
  return parts;
}

void WriteThumbnail(const Picture& scene, std::span<std::uint8_t> image) {
  std::uint8_t* out = image.data() + kSaveThumbnail;
  // An 800x600 scene gives steps of 5, so every fifth pixel is taken without averaging. The floor
  // of 1 copies smaller scenes unscaled.
  const int step_x = std::max(scene.width / kThumbnailWidth, 1);
  const int step_y = std::max(scene.height / kThumbnailHeight, 1);
  for (int y = 0; y < kThumbnailHeight; ++y) {
    const int from_y = y * step_y;
    if (from_y >= scene.height) break;
    const std::uint8_t* row = scene.Row(from_y);
    for (int x = 0; x < kThumbnailWidth && x * step_x < scene.width; ++x) {
      const std::uint8_t* pixel = row + 3 * x * step_x;
      std::uint8_t* to = out + (y * kThumbnailWidth + x) * 3;
      to[0] = pixel[0];
      to[1] = pixel[1];
      to[2] = pixel[2];
    }
  }
}

Picture ReadThumbnail(std::span<const std::uint8_t> image) {
  Picture thumbnail(kThumbnailWidth, kThumbnailHeight);
  if (image.size() >= kSaveThumbnail + kSaveThumbnailSize) {
    std::copy_n(image.begin() + kSaveThumbnail, kSaveThumbnailSize, thumbnail.pixels.begin());
  }
  return thumbnail;
}

}  // namespace tsumugi
