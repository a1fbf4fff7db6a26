/*
 * Cycles full-screen background frames that are loaded by name or made by ghosting the scene over
 * itself. The command fills f.bg_anim with frames, period and sequence, and the frame loop's pass
 * steps through them while active is not 0; a play-once sequence runs inside the command instead.
 * Each frame keeps a clean copy of the pixels under the message window, so the window can be taken
 * out again.
 */
#include "graphics/background_animation.h"

#include <algorithm>
#include <cstdlib>

#include "archive/archive_index.h"
#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "engine/form.h"
#include "graphics/blend.h"
#include "graphics/command_fields.h"
#include "graphics/scene.h"
#include "image/picture_copy.h"
#include "image/picture_loader.h"
#include "script/command_table.h"
#include "text/message_window.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

// Sized for the OFS form: the word, the period, 32 groups of three and one more field, 2 + 96 + 1
// = 99.
constexpr std::size_t kMaxFields = 3 * kMaxBackgroundFrames + 3;
constexpr int kOnceSlotMs = 30;

PixelRect WindowArea(const TForm1& f) {
  return {f.text.x, f.text.y, WindowWidth(f), WindowHeight(f)};
}

// Growing the vector can move the frames, so a reference from an earlier call must not be kept
// across this one. A new frame has an empty name and gets its screen-sized bitmap here.
BackgroundFrame& FrameFor(BackgroundAnimation& a, int k) {
  if (static_cast<int>(a.frames.size()) <= k) a.frames.resize(static_cast<std::size_t>(k) + 1);
  BackgroundFrame& frame = a.frames[static_cast<std::size_t>(k)];
  if (frame.picture.width != kScreenWidth || frame.picture.height != kScreenHeight) {
    frame.picture = Picture(kScreenWidth, kScreenHeight);
  }
  return frame;
}

// Must run before the window is drawn into the picture, or its text would be saved as background.
void SaveCleanWindow(const TForm1& f, BackgroundFrame& frame) {
  const PixelRect area = WindowArea(f);
  frame.clean_window = Picture(area.width, area.height);
  CopyArea(frame.picture, area, frame.clean_window, 0, 0);
}

void RestoreCleanWindow(const TForm1& f, const BackgroundFrame& frame, Picture& to) {
  const Picture& clean = frame.clean_window;
  CopyArea(clean, {0, 0, clean.width, clean.height}, to, f.text.x, f.text.y);
}

void LoadFrame(TForm1& f, int k, std::string_view name) {
  BackgroundFrame& frame = FrameFor(f.bg_anim, k);
  // The slot still holds this picture from an earlier command, so it is not loaded again.
  if (frame.name == name) return;
  Picture loaded;
  // A missing picture leaves the frame as it was.
  if (!LoadPicture(f.archives, name, loaded)) return;
  // Pictures of another size are cut to the screen or padded black.
  FillPicture(frame.picture, 0, 0, 0);
  CopyArea(loaded, {0, 0, loaded.width, loaded.height}, frame.picture, 0, 0);
  SaveCleanWindow(f, frame);
  frame.name = std::string(name);
}

// The scene ghosted over itself: shifted by (dx, dy) and, with a weight, blended from the
// display's rows.
void MakeOffsetFrame(TForm1& f, int k, int a, int dx, int dy) {
  BackgroundFrame& frame = FrameFor(f.bg_anim, k);
  const Picture& scene = f.screens.scene;
  frame.picture = scene;
  CopyArea(scene, {0, 0, scene.width, scene.height}, frame.picture, dx, dy);
  if (a != 0) {
    const Picture& display = f.screens.display;
    // Only columns whose shifted source lies on the screen are blended: dx = 10 fills columns 10
    // to 799 from 0 to 789, and dx = -10 fills 0 to 789 from 10 to 799.
    const int width = kScreenWidth - std::min(std::abs(dx), kScreenWidth);
    const int from = std::max(dx, 0);
    for (int i = 0; i < kScreenHeight && width > 0; ++i) {
      if (i + dy < 0 || i + dy >= kScreenHeight) continue;
      const std::uint8_t* shifted = display.Row(i + dy) + (from - dx) * 3;
      const std::uint8_t* under = display.Row(i) + from * 3;
      BlendConstant(shifted, under, frame.picture.Row(i) + from * 3,
                    static_cast<std::size_t>(width) * 3, a);
    }
  }
  SaveCleanWindow(f, frame);
  // A stale name would make LoadFrame take this slot for an already loaded picture and skip the
  // load.
  frame.name.clear();
}

void PlayOnce(TForm1& f) {
  BackgroundAnimation& a = f.bg_anim;
  RestartFrameClock(f);
  for (int s = 0; s < a.length;) {
    const auto frame = static_cast<std::size_t>(a.sequence[static_cast<std::size_t>(s)]);
    if (frame < a.frames.size()) ShowPicture(f, a.frames[frame].picture);
    s += WaitFrameSlot(f, kOnceSlotMs * a.period);
  }
  a.active = 0;
  f.text.saved.shown = false;
}

// Entries naming frames this command did not give are dropped.
void DropEntriesPast(BackgroundAnimation& a, int frames) {
  // Only the first length entries count: 0, 1, 5, 2 with three frames becomes 0, 1, 2 and length
  // 3.
  const auto end = std::remove_if(a.sequence.begin(), a.sequence.begin() + a.length,
                                  [frames](int entry) { return entry >= frames; });
  a.length = static_cast<int>(end - a.sequence.begin());
}

void SetUp(TForm1& f, const std::vector<std::string>& fields) {
  BackgroundAnimation& a = f.bg_anim;
  a.offset_mode = FieldAt(fields, 0) == "OFS";
  const std::size_t first = a.offset_mode ? 2 : 1;
  a.period = std::max(1, ReadLenientNumber(FieldAt(fields, first - 1)));
  // A period alone, as in "4", changes the pace and leaves the frames, the sequence and the active
  // count as they are.
  if (FieldAt(fields, 1).empty()) return;
  for (int i = 0; i < kMaxSequenceLength; ++i) a.sequence[static_cast<std::size_t>(i)] = i;
  a.length = 0;

  const BackgroundFrameList list = ReadBackgroundFrameList(fields);
  const int k = static_cast<int>(list.frames.size());
  for (int i = 0; i < k; ++i) {
    const std::size_t at = list.frames[static_cast<std::size_t>(i)];
    if (a.offset_mode) {
      MakeOffsetFrame(f, i, ReadLenientNumber(fields[at]),
                      ReadLenientNumber(FieldAt(fields, at + 1)),
                      ReadLenientNumber(FieldAt(fields, at + 2)));
    } else {
      LoadFrame(f, i, fields[at]);
    }
  }
  const bool once = !list.sequence.empty() && list.sequence[0] == '>';
  if (!list.sequence.empty()) {
    // The marker is cut off. "#01A" gives 0, 1, 10 for named frames but stops after 0, 1 in the
    // OFS form, which takes digits only.
    a.length = ReadFrameSequence(list.sequence.substr(1), !a.offset_mode, a.sequence.data());
  }
  DropEntriesPast(a, k);
  if (once) {
    PlayOnce(f);
    return;
  }
  if (a.length == 0) a.length = k;
  a.active = k;
  NotifyMenuStateChanged(f);
  RecomposeScreen(f);
}

void End(TForm1& f) {
  BackgroundAnimation& a = f.bg_anim;
  a.active = 0;
  InvalidateWindowPanel(f);
  // Offset frames have no picture name to record as the background, so the saved background is
  // loaded again.
  if (a.offset_mode) {
    SetBackground(f, f.layers.saved.background_name);
    ComposeScene(f);
    RecomposeScreen(f);
    ShowPicture(f, f.screens.display);
  } else if (static_cast<std::size_t>(a.current) < a.frames.size()) {
    const BackgroundFrame& frame = a.frames[static_cast<std::size_t>(a.current)];
    f.layers.saved.background_name = LayerNameField(frame.name, kLayerNameLength);
    f.screens.background = frame.picture;
    // The frame may carry the message window, so the clean pixels go back before the scene is
    // taken from it.
    RestoreCleanWindow(f, frame, f.screens.background);
    f.screens.scene = f.screens.background;
    RecomposeScreen(f);
  }
  NewPage(f);
  NotifyMenuStateChanged(f);
}

void Release(TForm1& f) {
  BackgroundAnimation& a = f.bg_anim;
  a.active = 0;
  // Otherwise the bitmaps stay, and LoadFrame can reuse those whose names match.
  if (f.settings.MemorySaveMode != 0) a.frames.clear();
  InvalidateWindowPanel(f);
  RecomposeScreen(f);
  NewPage(f);
  NotifyMenuStateChanged(f);
}

}  // namespace

std::vector<std::string> BackgroundAnimationFields(std::string_view args) {
  return SplitFields(UpperCaseSjis(args), kMaxFields);
}

BackgroundFrameList ReadBackgroundFrameList(const std::vector<std::string>& fields) {
  const bool offset_mode = FieldAt(fields, 0) == "OFS";
  const std::size_t first = offset_mode ? 2 : 1;
  BackgroundFrameList list;
  for (std::size_t k = 0; k < static_cast<std::size_t>(kMaxBackgroundFrames); ++k) {
    // In "OFS,4,128,10,0,64,-10,0,#01" the frames are fields 2 and 5 and the sequence is field 8.
    // The sequence is a view into fields, so fields must outlive the list.
    const std::size_t at = offset_mode ? first + 3 * k : first + k;
    const std::string_view field = FieldAt(fields, at);
    if (field.empty()) break;
    if (field[0] == '#' || (field[0] == '>' && !offset_mode)) {
      list.sequence = field;
      break;
    }
    list.frames.push_back(at);
  }
  return list;
}

int ReadFrameSequence(std::string_view text, bool letters, int* sequence) {
  int length = 0;
  for (const char c : text) {
    int value;
    if (c >= '0' && c <= '9') {
      value = c - '0';
    } else if (letters && c >= 'A' && c <= 'Z') {
      value = c - 'A' + 10;
    } else {
      break;
    }
    if (length == kMaxSequenceLength) break;
    sequence[length++] = value;
  }
  return length;
}

bool BackgroundAnimationRuns(const TForm1& f) { return f.bg_anim.active != 0; }

int CmdBgAnim(TForm1& f, char* args) {
  const std::vector<std::string> fields = BackgroundAnimationFields(args);
  // Put back at the end rather than cleared, so a lock that was already held survives the command.
  const bool was_locked = f.guards.modal_lock;
  f.guards.modal_lock = true;
  if (fields[0] == "END") {
    End(f);
  } else if (fields[0] == "RELEASE") {
    Release(f);
  } else {
    SetUp(f, fields);
  }
  f.guards.modal_lock = was_locked;
  return kGoOn;
}

void AdvanceBackgroundAnimation(TForm1& f) {
  BackgroundAnimation& a = f.bg_anim;
  // SetUp does not reset step; the wrap brings it back into range even when the new sequence is
  // shorter.
  if (++a.step >= a.length) a.step = 0;
  a.current = a.sequence[static_cast<std::size_t>(a.step)];
  if (static_cast<std::size_t>(a.current) >= a.frames.size()) return;
  const BackgroundFrame& frame = a.frames[static_cast<std::size_t>(a.current)];
  if (f.saved.screen_mode == kScreenStory) {
    ShowPicture(f, frame.picture);
  } else if (f.saved.screen_mode == kScreenHiddenWindow) {
    // The frame itself keeps its window pixels; they are covered only in the display's copy.
    f.screens.display = frame.picture;
    RestoreCleanWindow(f, frame, f.screens.display);
    ShowPicture(f, f.screens.display);
  }
}

void BackgroundAnimationPass(TForm1& f) {
  const BackgroundAnimation& a = f.bg_anim;
  if (a.active == 0) return;
  // With period 3 the animation advances when the counter is 0, 3, 6. The lower bound of 1
  // prevents a division by zero.
  if (f.frame_counter % static_cast<std::uint32_t>(std::max(a.period, 1)) == 0) {
    AdvanceBackgroundAnimation(f);
  }
}

void StopBackgroundAnimation(TForm1& f) { f.bg_anim.active = 0; }

}  // namespace tsumugi
