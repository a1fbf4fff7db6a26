#pragma once
// The screen effects: short effects drawn straight onto the game screen over the finished
// picture, leaving the layers alone; the next redraw removes them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

class TForm1;

int CmdEffect(TForm1& f, char* args);  // a definition of the data script "effect"
int CmdShake(TForm1& f, char* args);   // kind[,A[,P]]
int CmdScroll(TForm1& f, char* args);  // name,direction,period,transition
int CmdManpu(TForm1& f, char* args);   // name[,mode[,x,y]]
int CmdObj(TForm1& f, char* args);     // load, del, set, era, fix and the back buffer
int CmdSprmv(TForm1& f, char* args);   // name,x,y,t[,...] or INIT

// The display buffer on the screen displaced by (dx, dy); the uncovered strips are black, and
// so is all of it when the shift is the screen's size or more.
void DrawShifted(TForm1& f, int dx, int dy);

// The 55 ms timer's step of the mark: mode 2 blinks, four ticks on and four off.
void MarkTick(TForm1& f);
// Before the screen is recomposed: the area under the mark goes back on the screen.
void RemoveMark(TForm1& f);

// One step of an effect definition.
enum EffectStepKind : int {
  kEffectMoveWindow = 1,
  kEffectShowDisplay = 2,
  kEffectFill = 3,
  kEffectTint = 4,
  kEffectNegative = 5,
};

struct EffectStep {
  int kind = kEffectShowDisplay;
  int duration_ms = 1;
  std::uint32_t colour = 0;  // 0x00BBGGRR
  int weight = 0;            // of the tint's colour, out of 256
  int dx = 0;                // of the window move
  int dy = 0;
};

inline constexpr std::size_t kMaxEffectSteps = 200;

// The lines of the definition `name` (upper case, empty lines skipped) in the lines of the
// data script, up to the next label line; nothing when no label names it.
std::optional<std::vector<std::string>> FindEffectDefinition(const std::vector<std::string>& lines,
                                                             std::string_view name);
// The steps of a definition's lines, at most kMaxEffectSteps; a duration of 0 counts as 1.
std::vector<EffectStep> ParseEffectSteps(const std::vector<std::string>& definition);

}  // namespace tsumugi
