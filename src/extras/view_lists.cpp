/*
 * Rebuilds the unlock lists by walking the slot lines of two sections in script order, pictures
 * first and scenes second. Without the script the lists stay freshly reset, and a missing section
 * adds nothing.
 */
#include "extras/view_lists.h"

#include <span>

#include "core/lenient_number.h"
#include "engine/form.h"
#include "extras/view_script.h"
#include "script/script_store.h"

namespace tsumugi {

void BuildUnlockLists(TForm1& f) {
  f.unlocks = UnlockLists{};
  if (!LoadScript(f, "view", kTargetData)) return;
  const std::vector<std::string> lines = ViewScriptLines(
      std::span(f.script.data_buffer.data(), static_cast<std::size_t>(f.script.data_size)));
  const ViewTabs no_tabs{};
  if (const auto gallery = ReadViewSection(lines, "VIEW_1", no_tabs)) {
    for (const ViewPage& page : gallery->pages) {
      for (const SlotLine& line : page.slot_lines) {
        for (std::string& name : PictureGroup(line.value)) f.unlocks.AddPicture(std::move(name));
      }
    }
  }
  // Has to be read after the gallery loop, as it records the list's size at that point.
  f.unlocks.second_gallery_offset = static_cast<int>(f.unlocks.pictures.size());
  if (const auto scenes = ReadViewSection(lines, "VIEW_2", no_tabs)) {
    for (const ViewPage& page : scenes->pages) {
      for (const SlotLine& line : page.slot_lines) {
        const std::string_view script = ValueField(line.value, 1);
        if (!script.empty()) {
          // Field 0 is the number and field 1 the script, so `12,OPENING` adds OPENING with 12.
          f.unlocks.AddScene(std::string(script), ReadLenientNumber(ValueField(line.value, 0)));
        }
      }
    }
  }
}

}  // namespace tsumugi
