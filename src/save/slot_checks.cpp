/*
 * Reads a slot file whole and refuses it when a checked value is out of range. ReadCheckedSlot
 * first loads the script the slot names, because the read position can only be judged against that
 * script's present size, and then has SlotPartsProblem report the first bad field. Nothing here
 * changes the game's state, so the caller can drop a refused file and carry on.
 */
#include "save/slot_checks.h"

#include "core/save_layout.h"
#include "engine/form.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "script/script_state.h"
#include "script/script_store.h"
#include "text/text_page.h"

namespace tsumugi {
namespace {

constexpr int kTextColours = 8;
constexpr int kLastScreenMode = kScreenStatus;

bool Within(int value, int low, int high) { return value >= low && value <= high; }

bool IsWaitState(int w) {
  return w == kWaitNone || w == kWaitPage || w == kWaitLine || w == kWaitPageTilde ||
         w == kWaitPlus;
}

}  // namespace

std::string SlotPartsProblem(const SlotParts& p, int script_size) {
  const ScriptSaved& s = p.script;
  if (!Within(s.call_depth, 0, kCallStackDepth)) return "call depth out of range";
  // The depth was checked first, so a damaged count cannot drive the index past kCallStackDepth.
  // Return offsets are held against the buffer size, not against script_size as the read position
  // is.
  for (int i = 0; i < s.call_depth; ++i) {
    if (!Within(s.call_stack[i].offset, 0, static_cast<int>(kScriptBufferSize))) {
      return "return offset out of range";
    }
  }
  // A position equal to script_size passes: it is the end, just after the last byte.
  if (!Within(s.read_offset, 0, script_size) || !Within(s.line_start, 0, script_size)) {
    return "script position outside the script";
  }
  if (!Within(s.line_pos, 0, static_cast<int>(kLineBufferSize) - 1)) {
    return "line position out of range";
  }
  if (!IsWaitState(s.wait_state)) return "unknown wait state";
  if (s.tick_wait < 0 || s.char_delay < 0) return "negative wait";
  const TextPage& page = p.text.page;
  // The column may equal kTextColumns, one past the last cell of a row, while the row must be an
  // existing one.
  if (!Within(page.column, 0, kTextColumns) || !Within(page.row, 0, kTextRows - 1)) {
    return "text cursor outside the page";
  }
  if (!Within(page.colour_index, 0, kTextColours - 1)) return "colour index out of range";
  if (!Within(p.core.screen_mode, 0, kLastScreenMode)) return "unknown screen mode";
  // The write position lies in the entry after the completed ones.
  const BacklogSaved& log = p.backlog;
  // With count 2 the length must lie between 2 entry sizes and one byte less than 3. The count is
  // tested first, which keeps a wild value out of the products.
  if (!Within(log.count, 0, kBacklogEntries) ||
      !Within(log.length, log.count * kBacklogEntrySize,
              log.count * kBacklogEntrySize + kBacklogEntrySize - 1)) {
    return "backlog size out of range";
  }
  if (log.page_count < 0) return "rewind page count out of range";
  return {};
}

std::optional<CheckedSlot> ReadCheckedSlot(const TForm1& f, const std::filesystem::path& path,
                                           std::string& problem) {
  const auto image = ReadWholeFile(path);
  if (!image) {
    problem = "cannot read " + path.string();
    return std::nullopt;
  }
  auto parts = ReadSlotImage(*image);
  if (!parts) {
    problem = "the file has " + std::to_string(image->size()) + " bytes, not " +
              std::to_string(kSaveFileSize);
    return std::nullopt;
  }
  auto script = ReadScriptBytes(f, parts->script.loaded_script_name);
  if (!script) {
    problem = "the script '" + SjisToUtf8(parts->script.loaded_script_name) + "' does not load";
    return std::nullopt;
  }
  problem = SlotPartsProblem(*parts, static_cast<int>(script->size()));
  // An empty text is the verdict that all checks passed.
  if (!problem.empty()) return std::nullopt;
  return CheckedSlot{std::move(*parts), std::move(*script)};
}

}  // namespace tsumugi
