#pragma once
// The scene rewind (screen mode 9): the player steps back through the last 50 recorded pages,
// each shown as it was with its text in the rewind colour and its first voice, and returns to
// the live page.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "graphics/layer_saved.h"
#include "image/picture.h"

namespace tsumugi {

class TForm1;

inline constexpr int kRewindLayouts = 20;  // system variables 80 to 99

// The live page as the rewind found it: an old page's pictures replace it while it is shown.
struct LivePage {
  LayerSaved layers;
  std::array<int, kRewindLayouts> sprite_layouts{};
  bool novel = false;
  int speaker_colour = 0;
  int colour_index = 0;  // the page's typing colour
};

struct SceneRewind {
  int depth = 0;   // 2 shows the page before the newest record, 50 the oldest kept
  int entry = -1;  // the history entry shown
  LivePage live;
  // The backgrounds decoded since the rewind began, newest last: stepping back and forth
  // through a scene shows the same few again.
  std::vector<std::pair<std::string, Picture>> backgrounds;
};

// Only while saving is allowed (system variable 28) and more than one page was recorded.
void StartSceneRewind(TForm1& f);
// 1 one page older, -1 one page newer; newer than the newest ends the rewind.
void StepSceneRewind(TForm1& f, int direction);
// Back to the live page with transition 1.
void EndSceneRewind(TForm1& f);
// Shows history entry `k` with its pictures, sprite layouts, novel flag, text and first voice.
void ShowHistoryEntry(TForm1& f, int k);

}  // namespace tsumugi
