// Opening a view: its header and pages from the `view` script, and what each slot shows from
// the unlock bits.

#include <span>

#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/viewer.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "script/flow_commands.h"
#include "script/script_store.h"
#include "sound/sound_engine.h"

namespace tsumugi {
namespace {

constexpr const char* kSecondGallery = "2_VIEW_1";

Picture LoadViewerPicture(const TForm1& f, const std::string& name) {
  Picture picture;
  if (!name.empty()) LoadPicture(f.archives, name, picture);
  return picture;
}

// Kind 0: the group's pictures take the next numbers; a seen one unlocks the whole group
// unless the view marks partly seen groups with PLATE2.
void FillPictureSlot(TForm1& f, Viewer& v, ViewerSlot& slot, int& number) {
  const std::vector<std::string> names = PictureGroup(slot.value);
  const int k = static_cast<int>(names.size());
  slot.first_picture = number;
  int j = 0;
  for (int i = 0; i < k; ++i) j += f.vars.picture_seen.Test(number + i) ? 1 : 0;
  if (v.plate2_missing && j > 0) {
    for (int i = 0; i < k; ++i) f.vars.picture_seen.Set(number + i);
    j = k;
  }
  number += k;
  v.total += k;
  v.seen += j;
  slot.state = j == 0 ? kSlotLocked : j == k ? kSlotUnlocked : kSlotPartly;
}

void FillSlots(TForm1& f, Viewer& v) {
  int number = v.name == kSecondGallery ? f.unlocks.second_gallery_offset : 0;
  for (int p = 0; p < v.view.page_count; ++p) {
    auto& slots = v.slots[static_cast<std::size_t>(p)];
    slots.fill(ViewerSlot{});
    for (const SlotLine& line : v.view.pages[static_cast<std::size_t>(p)].slot_lines) {
      ViewerSlot& slot = slots[static_cast<std::size_t>(line.slot)];
      switch (v.view.kind) {
        case kViewPictures:
          slot.value = line.value;
          FillPictureSlot(f, v, slot, number);
          break;
        case kViewScenes: {
          const int flag = ReadLenientNumber(ValueField(line.value, 0));
          slot.value = std::string(ValueField(line.value, 1));
          slot.caption = std::string(ValueField(line.value, 2));
          ++v.total;
          const bool unlocked = f.vars.E.Test(flag);
          v.seen += unlocked ? 1 : 0;
          slot.state = unlocked ? kSlotUnlocked : kSlotLocked;
          break;
        }
        case kViewNumberedMusic:
          slot.value = line.value;
          slot.state = kSlotPartly;
          break;
        default:
          break;
      }
    }
  }
}

}  // namespace

int CmdViewer(TForm1& f, char* args) {
  BreakSkipAndAuto(f, true);
  OpenView(f, TrimBlanks(args));
  return kYield;
}

void OpenView(TForm1& f, std::string_view name) {
  if (!LoadScript(f, "view", kTargetData)) return;
  const std::vector<std::string> lines = ViewScriptLines(
      std::span(f.script.data_buffer.data(), static_cast<std::size_t>(f.script.data_size)));
  // Without VIEW_0 the views simply have no tabs in common.
  const ViewTabs global_tabs = ReadGlobalViewTabs(lines).value_or(ViewTabs{});
  const std::string upper = UpperCaseSjis(name);
  std::optional<ViewSection> section = ReadViewSection(lines, upper, global_tabs);
  // A view that is not there leaves the game, the menus and an open view as they were.
  if (!section) return;

  Viewer& v = f.viewer;
  v = Viewer{};
  v.name = upper;
  v.view = std::move(*section);
  f.ui.menu.popup_saves_enabled = false;
  f.vars.S[sys::kSaveLoadLock] = 2;
  NotifyMenuStateChanged(f);

  v.plate = LoadViewerPicture(f, v.view.plate);
  v.plate2 = LoadViewerPicture(f, v.view.plate2);
  v.plate2_missing = v.plate2.empty();
  v.digits = LoadViewerPicture(f, v.view.digits);
  v.digit_w = v.digits.width / 2;
  v.digit_h = v.digits.height / 10;
  FillSlots(f, v);

  if (v.view.kind != kViewMusicPlayer) SetMusic(f, v.view.music);
  SwitchScreenMode(f, kScreenViewer);
  DrawViewerPage(f);
  v.busy = false;
}

}  // namespace tsumugi
