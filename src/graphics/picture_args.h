#pragma once
// The argument forms of the picture commands, scanned without touching any state.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// `@scroll name[ direction[ period[ transition]]]`, separated by blanks.
struct ScrollArgs {
  std::string name;
  int direction = -1;
  int period = 1;
  int transition = 0;
};
ScrollArgs ScanScrollArgs(std::string_view text);

// `@partsload name[,second]`: the parts picture and, after a comma, the second one.
struct PartsArgs {
  std::string_view first;
  std::optional<std::string_view> second;
};
PartsArgs ScanPartsArgs(std::string_view text);

// `@ptset x1,y1,x2,y2,x,y`: the expressions of its six fields in upper case, blank-trimmed;
// fewer when the line has fewer commas.
std::vector<std::string> ScanPtsetFields(std::string_view text);

// `@obj_WORD fields`: the word after "obj_" and the comma fields after it, unchanged.
enum class ObjectWord { kLoad, kDel, kSet, kEra, kMake, kEnd, kReset, kBackSet, kShow, kFix };
struct ObjectCommand {
  ObjectWord word;
  std::vector<std::string> fields;
};
// Nothing for a word the command does not know.
std::optional<ObjectCommand> ScanObjectCommand(std::string_view after_obj);

}  // namespace tsumugi
