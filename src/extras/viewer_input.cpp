// The viewer under the pointer: the hit test, hover highlights and captions, the fading of what
// the pointer left, and the clicks on slots, buttons and tabs.

#include <algorithm>
#include <string>

#include "core/game_screen.h"
#include "core/system_variables.h"
#include "engine/form.h"
#include "engine/screens.h"
#include "extras/viewer.h"
#include "graphics/blend.h"
#include "image/picture_copy.h"
#include "sound/sound_engine.h"
#include "text/glyph_renderer.h"

namespace tsumugi {
namespace {

// These counters times kFadeWeightStep give the blend weight. ViewerTick counts down before it
// blends, so a fade begins at 8 * 15 = 120 and a pulse at 8 * 31 = 248.
constexpr int kFadeStart = 16;
constexpr int kPulseStart = 32;
constexpr int kFadeWeightStep = 8;
constexpr int kCaptionColour = 1;
constexpr int kLastHitSlot = 49;

// Clamps both corners and not the size, so a rectangle over the edge keeps its visible part: x -20
// with width 50 becomes x 0 with width 30. One wholly outside gets an empty size.
PixelRect ClipToScreen(PixelRect r) {
  const int x1 = std::clamp(r.x, 0, kScreenWidth);
  const int y1 = std::clamp(r.y, 0, kScreenHeight);
  const int x2 = std::clamp(r.x + r.width, 0, kScreenWidth);
  const int y2 = std::clamp(r.y + r.height, 0, kScreenHeight);
  return PixelRect{x1, y1, std::max(0, x2 - x1), std::max(0, y2 - y1)};
}

// A rectangle the script does not give is -1 everywhere and comes out empty.
PixelRect AreaOf(const ViewRect& r) { return ClipToScreen({r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1}); }

// n must stay within 0 to 49; the last page slot, 50, has no position entry.
PixelRect SlotArea(const Viewer& v, int n) {
  return ClipToScreen({v.view.slot_x[static_cast<std::size_t>(n)],
                       v.view.slot_y[static_cast<std::size_t>(n)], v.view.slot_w, v.view.slot_h});
}

// Slots in other states take neither hover nor click. DrawViewerPage sets the music player's slots
// to partly, so there the position alone decides.
bool SlotHittable(const Viewer& v, int n) {
  const int state = v.slots[static_cast<std::size_t>(v.page)][static_cast<std::size_t>(n)].state;
  return (state == kSlotPartly || state == kSlotUnlocked) &&
         v.view.slot_x[static_cast<std::size_t>(n)] != kNoSlotPosition;
}

// The highlighted area of an element code, or an empty one.
PixelRect ElementArea(const Viewer& v, int code) {
  if (code >= 1 && code <= kLastHitSlot) return SlotArea(v, code);
  if (code == kHoverNext) return AreaOf(v.view.next);
  if (code == kHoverPrev) return AreaOf(v.view.prev);
  if (code == kHoverExit) return AreaOf(v.view.exit);
  if (code >= kHoverPageTab && code < kHoverPageTab + kPageTabs) {
    return AreaOf(v.view.page_tabs[static_cast<std::size_t>(code - kHoverPageTab)].rect);
  }
  // View tabs end up here as well, so they are neither highlighted nor faded.
  return {};
}

// The highlighted look of an area, in the display buffer and on the screen.
void Highlight(TForm1& f, PixelRect area) {
  if (area.width <= 0 || area.height <= 0) return;
  // Only the display buffer changes; the scene buffer keeps the normal look for ViewerTick and
  // RestoreCaption.
  CopyArea(f.screens.background, area, f.screens.display, area.x, area.y);
  ShowArea(f, f.screens.display, area);
}

// Changes the buffer only; the caller has to show the area.
void RestoreCaption(TForm1& f) {
  const PixelRect area = AreaOf(f.viewer.view.caption);
  CopyArea(f.screens.scene, area, f.screens.display, area.x, area.y);
}

void DrawCaption(TForm1& f, const std::string& caption) {
  const ViewRect& r = f.viewer.view.caption;
  RestoreCaption(f);
  // A caption area from 100,500 to 500,540 with font size 24 gives x 300 - 10 = 290 and y 500 + 8
  // - 3 = 505.
  const int x = (r.x1 + r.x2) / 2 - 10;
  const int y = r.y1 + (r.y2 - r.y1 - f.config.FONT_SIZE) / 2 - 3;
  // An empty caption just clears the area.
  if (!caption.empty()) DrawTextCentred(f, caption, x, f.screens.display, kCaptionColour, y);
  ShowArea(f, f.screens.display, AreaOf(r));
}

bool CaptionGiven(const Viewer& v) { return v.view.caption.x1 != -1; }

// Keeps `playing` in step with the music, because ViewerTick pulses the track it names; 0 means no
// track.
void PlayTrack(TForm1& f, int track) {
  f.viewer.playing = track;
  SetMusic(f, track);
}

// Resets the whole viewer state, including page, hovered element and slots, so callers must not go
// on working with the old view after it returns.
void CloseViewer(TForm1& f) {
  SetMusic(f, 0);
  f.ui.menu.popup_saves_enabled = true;
  // The view's pictures go with it; the dump shows no view open.
  f.viewer = Viewer{};
  SwitchScreenMode(f, kScreenStory);
  f.replay.origin = kReplayNone;
  f.vars.S[sys::kSaveLoadLock] = 1;
  NotifyMenuStateChanged(f);
}

void TurnPage(TForm1& f, int step) {
  Viewer& v = f.viewer;
  // The remainder below would divide by zero without pages.
  if (v.view.page_count <= 0) return;
  // Adding the page count keeps the sum from going negative: with 5 pages, a step of -1 from page
  // 0 gives 4, and a step of 1 from page 4 gives 0.
  v.page = (v.page + step + v.view.page_count) % v.view.page_count;
  DrawViewerPage(f);
}

// The next and previous buttons serve as play and stop here. Stopping leaves last_track alone, so
// play can start the same track again, and play does nothing while a track is on.
void ClickMusicPlayer(TForm1& f, int c) {
  Viewer& v = f.viewer;
  if (c >= 1 && c < kPageSlots) {
    v.last_track = c;
    PlayTrack(f, c);
  } else if (c == kHoverNext) {
    if (v.playing == 0 && v.last_track != 0) PlayTrack(f, v.last_track);
  } else if (c == kHoverPrev) {
    PlayTrack(f, 0);
  } else if (c == kHoverExit) {
    CloseViewer(f);
  }
}

void ClickNumberedTrack(TForm1& f, int c) {
  const PixelRect area = SlotArea(f.viewer, c);
  // Starting from the plain page removes the mark of the track chosen before; the new one takes
  // its highlighted look from the clean copy in the blend buffer.
  f.screens.display = f.screens.scene;
  CopyArea(f.screens.blend, area, f.screens.display, area.x, area.y);
  ShowPicture(f, f.screens.display);
  PlayTrack(f, c);
}

}  // namespace

// Slots come first, the lowest number winning. After them an active page tab beats a view tab, and
// either beats the buttons. Where buttons overlap, exit beats previous and previous beats next,
// since a later match overwrites the code.
int ViewerHitTest(const TForm1& f, int x, int y) {
  const Viewer& v = f.viewer;
  for (int n = 1; n <= kLastHitSlot; ++n) {
    if (!SlotHittable(v, n)) continue;
    const int sx = v.view.slot_x[static_cast<std::size_t>(n)];
    const int sy = v.view.slot_y[static_cast<std::size_t>(n)];
    if (x >= sx && x < sx + v.view.slot_w && y >= sy && y < sy + v.view.slot_h) return n;
  }
  int code = 0;
  if (v.view.next.Contains(x, y)) code = kHoverNext;
  if (v.view.prev.Contains(x, y)) code = kHoverPrev;
  if (v.view.exit.Contains(x, y)) code = kHoverExit;
  for (int i = 0; i < kPageTabs; ++i) {
    const ViewTab& tab = v.view.page_tabs[static_cast<std::size_t>(i)];
    if (tab.rect.Contains(x, y) && tab.ActiveOn(v.page)) return kHoverPageTab + i;
  }
  // The tab of the view shown now is inert.
  const char shown = v.name.size() > 5 ? v.name[5] : '\0';
  // The sixth character of the name is compared with the tab's digit, so in VIEW_3 tab 3 is
  // skipped. A shorter name gives a zero character, which equals no digit.
  for (int i = 0; i < kViewTabs; ++i) {
    const ViewTab& tab = v.view.view_tabs[static_cast<std::size_t>(i)];
    if (tab.rect.Contains(x, y) && tab.ActiveOn(v.page) && shown != '0' + i) {
      return kHoverViewTab + i;
    }
  }
  return code;
}

void ViewerHover(TForm1& f, int x, int y) {
  Viewer& v = f.viewer;
  if (v.full_view) return;
  const int c = ViewerHitTest(f, x, y);
  if (c >= 1 && c < kPageSlots) {
    const ViewerSlot& slot = v.slots[static_cast<std::size_t>(v.page)][static_cast<std::size_t>(c)];
    if (v.view.kind != kViewScenes || slot.state != kSlotEmpty) Highlight(f, SlotArea(v, c));
    // The highlight is repeated on each call, but the caption is drawn only when the pointer
    // reaches another slot.
    if (v.view.kind == kViewScenes && c != v.hovered && CaptionGiven(v)) {
      DrawCaption(f, slot.caption);
    }
  } else if (c == kHoverNext || c == kHoverPrev) {
    // With a single page these buttons lead nowhere and stay unlit, except in the music player,
    // where they play and stop.
    if (v.view.page_count > 1 || v.view.kind == kViewMusicPlayer) Highlight(f, ElementArea(v, c));
  } else if (c == kHoverExit || (c >= kHoverPageTab && c < kHoverPageTab + kPageTabs)) {
    Highlight(f, ElementArea(v, c));
  }
  // Renewed while the pointer stays; ViewerTick skips the hovered element, so its fade begins once
  // the pointer has left.
  if (c != 0) v.fade[static_cast<std::size_t>(c)] = kFadeStart;
  if (c == 0 && CaptionGiven(v) && v.hovered != 0) {
    RestoreCaption(f);
    ShowArea(f, f.screens.display, AreaOf(v.view.caption));
  }
  // Set last, because the caption checks above compare with the element hovered before.
  v.hovered = c;
}

void ViewerTick(TForm1& f) {
  Viewer& v = f.viewer;
  // During a full view the background buffer holds the shown picture and not the highlighted page,
  // so a fade would blend in the wrong image.
  if (v.full_view) return;
  ++v.frame_counter;
  // The play button and the playing track pulse every 32 passes.
  if (v.view.kind == kViewMusicPlayer && (v.frame_counter & 31) == 31 && v.playing != 0 &&
      v.playing <= kLastHitSlot) {
    v.fade[kHoverNext] = kFadeStart;
    // 32 steps last until the next pulse, while the play button's 16 are over halfway through.
    v.fade[static_cast<std::size_t>(v.playing)] = kPulseStart;
  }
  // Only the fading areas are redrawn and shown.
  for (int code = 1; code < kHoverViewTab + kViewTabs; ++code) {
    int& counter = v.fade[static_cast<std::size_t>(code)];
    if (counter == 0 || code == v.hovered) continue;
    // Counting first makes the last pass blend with weight 0; a hover fade runs 120, 112 and so on
    // down to 0.
    --counter;
    const PixelRect area = ElementArea(v, code);
    if (area.width <= 0 || area.height <= 0) continue;
    BlendConstant(f.screens.background, f.screens.scene, f.screens.display,
                  kFadeWeightStep * counter, area);
    ShowArea(f, f.screens.display, area);
  }
}

void ViewerClick(TForm1& f, MouseButton button) {
  Viewer& v = f.viewer;
  // A click during the full view's scroll only lets the scroll go on.
  if (v.busy) return;
  // The click position is not used: the target is what ViewerHover found last. ViewerHover does
  // nothing during a full view, so this is then still the slot that opened it.
  const int c = v.hovered;
  // The right button only leaves a full view; on a page it does nothing.
  if (button == MouseButton::kRight) {
    if (v.full_view) {
      v.full_view = false;
      DrawViewerPage(f);
    }
    return;
  }
  if (c >= kHoverViewTab) {
    // Tab 3 opens VIEW_3. The code in c belongs to the old view, so nothing below may use it.
    OpenView(f, "VIEW_" + std::to_string(c - kHoverViewTab));
    return;
  }
  const bool slot = c >= 1 && c < kPageSlots;
  if (v.view.kind == kViewNumberedMusic && slot) {
    ClickNumberedTrack(f, c);
    return;
  }
  if (v.view.kind == kViewMusicPlayer) {
    // Takes every click that is left for this kind, so the page turning below is never reached
    // from the music player.
    ClickMusicPlayer(f, c);
    return;
  }
  if (v.view.kind == kViewScenes && slot) {
    StartViewerReplay(f, c);
    return;
  }
  if (v.full_view) {
    // Another button than left or right leaves the full view as the right one does.
    if (button == MouseButton::kLeft) {
      ShowFullView(f);
    } else {
      v.full_view = false;
      DrawViewerPage(f);
    }
    return;
  }
  if (slot && v.view.kind == kViewPictures) {
    // ShowFullView reads all of these, so they are set first: the group starts at its first
    // picture and a tall picture first appears at its lower end. The flag must be true before the
    // call, since ShowFullView clears it when no picture of the group has been seen.
    v.full_slot = c;
    v.group_index = 0;
    v.scroll_state = 0;
    v.full_view = true;
    ShowFullView(f);
  } else if (c == kHoverNext) {
    TurnPage(f, 1);
  } else if (c == kHoverPrev) {
    TurnPage(f, -1);
  } else if (c >= kHoverPageTab && c < kHoverPageTab + kPageTabs) {
    const int target = v.view.page_tabs[static_cast<std::size_t>(c - kHoverPageTab)].target;
    // A tab that points past the view's pages does nothing.
    if (target >= 0 && target < v.view.page_count) {
      v.page = target;
      DrawViewerPage(f);
    }
  } else if (c == kHoverExit) {
    CloseViewer(f);
  }
}

}  // namespace tsumugi
