#pragma once
// The slot file as a whole, built in memory from the areas' saved parts and read back into
// them: nothing of a file reaches the engine before all of it was read and checked.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/core_saved.h"
#include "core/field_io.h"
#include "graphics/layer_saved.h"
#include "image/picture.h"
#include "platform/date_time.h"
#include "script/script_saved.h"
#include "script/variables.h"
#include "sound/sound_saved.h"
#include "text/backlog_saved.h"
#include "text/text_saved.h"

namespace tsumugi {

class TForm1;

// What a slot file carries, area by area.
struct SlotParts {
  CoreSaved core;
  Variables vars;  // F, V, S000..S199, the read marks, T and the strings
  ScriptSaved script;
  TextSaved text;
  LayerSaved layers;
  SoundSaved sound;
  BacklogSaved backlog;  // the backlog text and the scene-rewind history
};

void SyncSlotParts(FieldIo& io, SlotParts& parts);

// What a save made now carries: a waiting choice or the map resume at the start of their
// line (or at the @backto point), and the map saves as the story screen.
SlotParts SlotPartsOf(const TForm1& f);

// The whole file: header, parts and the thumbnail of the scene buffer. `comment` is Shift-JIS.
std::vector<std::uint8_t> BuildSlotImage(const TForm1& f, const DateTime& now,
                                         std::string_view comment);

// The parts of a whole slot file; nothing when its size is not a slot file's.
std::optional<SlotParts> ReadSlotImage(std::span<const std::uint8_t> image);

// The scene (800x600) shrunk to 160x120 into the thumbnail block, and back out of a file.
void WriteThumbnail(const Picture& scene, std::span<std::uint8_t> image);
Picture ReadThumbnail(std::span<const std::uint8_t> image);

}  // namespace tsumugi
