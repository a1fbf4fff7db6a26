#pragma once
// The argument forms of the picture commands, scanned without touching any state.

#include <optional>
#include <string>
#include <string_view>

namespace tsumugi {

enum class SpriteSide { kNone, kLeft, kRight };

// `@gra`, `@grb` and `@bg`: a name up to a blank, "," or "]", then within the first 64
// characters a transition number and (for `@gra`) an L or R letter; "]" ends the scan.
struct PictureArgs {
  std::string name;
  int transition = -1;  // none given: RunTransition makes it the short cross-fade
  SpriteSide side = SpriteSide::kNone;
};
PictureArgs ScanPictureArgs(std::string_view text, bool with_sides);

// `@ovr name[,n[,x[,y]]]`.
struct OverlayArgs {
  std::string name;
  int transition = 1;
  std::optional<int> x;
  std::optional<int> y;
};
OverlayArgs ScanOverlayArgs(std::string_view text);

// `@direct name[,ms[,x[,y]]]`.
struct DirectArgs {
  std::string name;
  int ms = 0;
  int x = 0;
  int y = 0;
};
DirectArgs ScanDirectArgs(std::string_view text);

}  // namespace tsumugi
