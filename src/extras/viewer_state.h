#pragma once
// The picture and music viewer of screen mode 6: the view open now, what each slot of each page
// shows, and the pointer's and the full view's state.

#include <array>
#include <string>

#include "extras/view_script.h"
#include "image/picture.h"

namespace tsumugi {

enum SlotState : int { kSlotEmpty = 0, kSlotLocked = 1, kSlotPartly = 2, kSlotUnlocked = 3 };

// Hover codes: slots 1..50, the buttons, page tabs 60..77 and view tabs 80..89.
inline constexpr int kHoverNext = 51;
inline constexpr int kHoverPrev = 52;
inline constexpr int kHoverExit = 53;
inline constexpr int kHoverPageTab = 60;
inline constexpr int kHoverViewTab = 80;
inline constexpr int kHoverCodes = 98;

struct ViewerSlot {
  int state = kSlotEmpty;
  std::string value;      // kind 0: the picture group; kind 1: the scene script
  std::string caption;    // kind 1
  int first_picture = 0;  // kind 0: the number of the group's first picture
};

struct Viewer {
  std::string name;  // upper case
  ViewSection view;
  std::array<std::array<ViewerSlot, kPageSlots>, kViewPages> slots{};
  int total = 0;  // pictures or scenes of the view, and how many of them are unlocked
  int seen = 0;

  Picture plate;
  Picture plate2;
  Picture digits;
  bool plate2_missing = true;  // groups unlock whole when no PLATE2 picture was loaded
  int digit_w = 0;
  int digit_h = 0;

  int page = 0;
  int hovered = 0;
  bool full_view = false;
  bool busy = false;  // the full view is being drawn
  int full_slot = 0;  // the slot whose group the full view walks
  int group_index = 0;
  int scroll_state = 0;
  std::string full_picture;  // the picture the full view shows

  int playing = 0;  // music kinds: the track playing and the one played last
  int last_track = 0;

  std::array<int, kHoverCodes> fade{};
  int frame_counter = 0;
};

}  // namespace tsumugi
