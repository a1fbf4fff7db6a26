/*
 * Shows recorded pages again over their own scenes and returns to the live page at the end. A step
 * changes the depth, EntryAtDepth turns that into an index of the history ring, and
 * ShowHistoryEntry rebuilds the screen from the record. Doing so overwrites layers, sprite layouts
 * and novel mode, which the live game shares. KeepLivePage must therefore run before the first
 * page is shown, and EndSceneRewind puts its copy back.
 */
#include "text/scene_rewind.h"

#include <algorithm>

#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "graphics/scene.h"
#include "sound/sound_engine.h"
#include "text/backlog.h"
#include "text/message_window.h"
#include "text/picture_area.h"
#include "text/window_geometry.h"

namespace tsumugi {
namespace {

constexpr int kRewindColour = 4;
constexpr int kRewindSpeakerColour = 0x00FFFF;
constexpr int kReturnTransition = 1;
constexpr std::size_t kVoiceNameLimit = 128;
constexpr std::size_t kKeptBackgrounds = 4;

// Pages that can be shown: recorded ones, counting a provisional record of the page shown.
int RecordedPages(const TForm1& f) {
  return f.backlog.saved.page_count + f.vars.S[sys::kRewindProvisional];
}

int EntryAtDepth(const TForm1& f, int depth) {
  // With 5 recorded pages, depth 1 is entry 4, the newest, and depth 2 is entry 3. The remainder
  // can be negative in C++, so the ring size is added to bring it back into range.
  const int n = (RecordedPages(f) - depth) % kHistoryEntries;
  return n < 0 ? n + kHistoryEntries : n;
}

void KeepLivePage(TForm1& f) {
  LivePage& live = f.backlog.rewind.live;
  live.layers = f.layers.saved;
  for (int i = 0; i < kRewindLayouts; ++i)
    live.sprite_layouts[i] = f.vars.S[sys::kSpriteCentres + i];
  live.novel = IsNovelMode(f);
  live.speaker_colour = f.text.speaker_colour;
  live.colour_index = f.text.saved.page.colour_index;
}

void PlayFirstVoice(TForm1& f, std::string_view voices) {
  // The names are separated by spaces and only the first is played, cut to 128 bytes. Without a
  // space find returns npos, and min then yields the limit.
  const std::string_view first = voices.substr(0, std::min(voices.find(' '), kVoiceNameLimit));
  if (!first.empty()) PlaySoundByName(f, std::string(first));
}

void ShowBackground(TForm1& f, std::string_view name) {
  auto& kept = f.backlog.rewind.backgrounds;
  const auto same = [name](const auto& k) { return k.first == name; };
  if (const auto at = std::find_if(kept.begin(), kept.end(), same); at != kept.end()) {
    f.screens.background = at->second;
    // A kept picture bypasses SetBackground, so the change has to be marked here.
    f.layers.background_changed = true;
    return;
  }
  SetBackground(f, name);
  // At most four pictures are kept. Reusing one does not move it, so the one loaded earliest goes
  // first.
  if (kept.size() == kKeptBackgrounds) kept.erase(kept.begin());
  kept.emplace_back(std::string(name), f.screens.background);
}

}  // namespace

void StartSceneRewind(TForm1& f) {
  // Depth 1 is the page already on the screen, so at least two records are needed.
  if (f.vars.S[sys::kSavingAllowed] == 0 || f.backlog.saved.page_count <= 1) return;
  KeepLivePage(f);
  f.guards.menu_lock = true;
  NotifyMenuStateChanged(f);
  f.backlog.rewind.depth = 2;
  SwitchScreenMode(f, kScreenRewind);
  f.text.speaker_colour = kRewindSpeakerColour;
  ShowHistoryEntry(f, EntryAtDepth(f, 2));
}

void StepSceneRewind(TForm1& f, int direction) {
  SceneRewind& r = f.backlog.rewind;
  if (direction > 0) {
    // With 3 pages, depth 3 is the oldest and a further step does nothing. The depth also never
    // passes the ring size, where entries would repeat.
    if (r.depth >= kHistoryEntries || RecordedPages(f) - r.depth <= 0) return;
    ++r.depth;
  } else if (--r.depth <= 1) {
    // From depth 2 a newer step reaches 1, the live page, so the rewind ends instead of showing
    // its record.
    EndSceneRewind(f);
    return;
  }
  ShowHistoryEntry(f, EntryAtDepth(f, r.depth));
}

void EndSceneRewind(TForm1& f) {
  SceneRewind& r = f.backlog.rewind;
  const LivePage& live = r.live;
  f.text.speaker_colour = live.speaker_colour;
  // Selected after the speaker's colour is back, because index 0 stands for that colour.
  SelectTextColour(f, live.colour_index);
  f.vars.S[sys::kSkipIndicator] = 0;
  for (int i = 0; i < kRewindLayouts; ++i)
    f.vars.S[sys::kSpriteCentres + i] = live.sprite_layouts[i];
  // The saved layers must be back before RestoreLayers below works from them.
  f.layers.saved = live.layers;
  f.vars.S[sys::kNovelMode] = live.novel ? 1 : 0;
  InvalidateWindowPanel(f);
  r.depth = 0;
  r.entry = -1;
  r.backgrounds.clear();
  SwitchScreenMode(f, kScreenStory);
  RestoreLayers(f);
  PresentScene(f, kReturnTransition);
  // The menus stay locked until the live scene is on the screen again.
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
}

void ShowHistoryEntry(TForm1& f, int k) {
  const HistoryEntry& e = f.backlog.saved.history[static_cast<std::size_t>(k)];
  f.backlog.rewind.entry = k;
  const std::string_view picture = e.picture;
  // The text before the first comma is the background and the rest the sprites: "a,b" gives "a"
  // and "b". Without a comma the whole text is the background and the sprite part is empty, as
  // both positions are held to the text's size.
  const std::size_t comma = std::min(picture.find(','), picture.size());
  ShowBackground(f, picture.substr(0, comma));
  ParseSpriteState(f, picture.substr(std::min(comma + 1, picture.size())));
  // The page's own layouts place its sprites.
  for (int i = 0; i < kHistorySpriteLayouts; ++i) {
    f.vars.S[sys::kSpriteCentres + i] = e.sprite_centres[i];
    f.vars.S[sys::kSpriteTops + i] = e.sprite_tops[i];
  }
  ComposeScene(f);
  InvalidateWindowPanel(f);
  // Set before BuildWindowPanel, which builds either the panel or the novel backdrop according to
  // this mode.
  f.vars.S[sys::kNovelMode] = e.novel ? 1 : 0;
  BuildWindowPanel(f);
  if (e.novel) {
    f.screens.display = f.screens.novel_backdrop;
  } else {
    f.screens.display = f.screens.scene;
    PastePicture(f.text.panel.panel, f.screens.display, f.text.x, f.text.y);
  }
  DrawQuickButtons(f, QuickButtonDraw::kPaste);
  // No colour grid is passed, so the whole page appears in the one rewind colour.
  DrawPageGrid(f, f.screens.display, true, e.chars, nullptr, kRewindColour);
  SelectTextColour(f, 0);
  PlayFirstVoice(f, e.voices);
  // DrawPageGrid shows only the plate and the cells it draws, so the scene around them needs this.
  ShowWholeDisplay(f);
}

}  // namespace tsumugi
