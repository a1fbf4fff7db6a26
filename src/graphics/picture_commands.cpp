/*
 * Changes what the scene consists of and shows the result. The layer commands scan their
 * arguments, update the background, sprite or overlay state, and then call PresentScene with a
 * transition. They share the saved `prepare` flag: @grb sets it, @bg, @spr and @clrb then change
 * state without presenting, and @gra as a command clears it. @ptset and @direct bypass the layers
 * and copy from the parts buffer straight to PB. Handlers that may run a transition finish by
 * answering an abort request raised during it.
 */
#include "graphics/picture_commands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/script_text.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "graphics/picture_args.h"
#include "graphics/scene.h"
#include "graphics/sprite_list.h"
#include "script/command_table.h"
#include "script/script_values.h"
#include "script/system_commands.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

constexpr int kFadeTransition = 3;
// Scanned like script text: the name "S000" with transition 3, which has to agree with
// kFadeTransition.
constexpr const char* kFadeOutArgs = "S000,3";
constexpr std::uint32_t kDirectPumpMs = 10;
constexpr std::array<std::uint8_t, 3> kAqua = {255, 255, 0};  // blue, green, red

// A close request during any picture command's transition is answered rather than dropped;
// only @gra makes the runner yield for it.
int AnswerCloseRequest(TForm1& f, int result) {
  if (f.guards.abort_request == kAbortClose) AnswerEffectAbort(f);
  return result;
}

void SetBackgroundName(TForm1& f, std::string_view name) {
  f.layers.saved.background_name = LayerNameField(name, kLayerNameLength);
}

// Turns a one-sided change into a full slot list by pairing the new name with the sprite kept on
// the other side. With slots "B01" and "B02", "B05 R" gives "B01,B05".
void ShowSprite(TForm1& f, const PictureArgs& args) {
  Layers& layers = f.layers;
  std::string list;
  switch (args.side) {
    case SpriteSide::kNone:
      list = args.name;
      break;
    case SpriteSide::kLeft:
      list = args.name + "," + layers.slots[1];
      break;
    case SpriteSide::kRight:
      // With a count of 1, slot 0 belongs to the one-sprite layout and is not carried over as the
      // left sprite, so the list becomes ",B05".
      list = (layers.sprite_count == 1 ? std::string() : layers.slots[0]) + "," + args.name;
      break;
  }
  ParseSpriteState(f, list);
  RecordEditorScene(f);
  if (!layers.saved.prepare) PresentScene(f, args.transition);
}

// The body of @gra and @grb; the first letter of the name chooses the layer.
void ShowPicture(TForm1& f, std::string_view text) {
  const PictureArgs args = ScanPictureArgs(text, true);
  if (args.name.empty()) return;
  const char kind = UpperAscii(args.name[0]);
  if (kind == 'B') {
    ShowSprite(f, args);
    return;
  }
  if (kind != 'A' && kind != 'S') return;
  SetBackgroundName(f, args.name);
  SetBackground(f, args.name);
  RecordEditorScene(f);
  // A background given a transition is shown even while @grb prepares.
  if (!f.layers.saved.prepare || (kind == 'A' && args.transition > 0)) {
    // Cleared before presenting, so the new background appears without the old sprites. When the
    // change is just prepared, the sprites stay in their slots.
    ClearSprites(f);
    PresentScene(f, args.transition);
  }
}

// Half-open and 64-bit, so offsets added to large script values do not overflow an int.
struct Rect {
  long long x0, y0, x1, y1;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// Copies the rectangle [x0, x1) x [y0, y1) of `from` to `to`, moved by (dx, dy) and cut to
// both pictures; with `key`, pixels of that colour are left out.
void CopyRect(const Picture& from, Rect source, long long dx, long long dy, Picture& to,
              const std::array<std::uint8_t, 3>* key) {
  // -dx and to.width - dx are the target's edges in source coordinates. With dx = -10, source
  // columns 0 to 49 are cut to 10 to 49 and land on 0 to 39. Without this cut the row pointers
  // below would leave the pictures.
  Rect r{std::max({source.x0, 0LL, -dx}), std::max({source.y0, 0LL, -dy}),
         std::min({source.x1, static_cast<long long>(from.width), to.width - dx}),
         std::min({source.y1, static_cast<long long>(from.height), to.height - dy})};
  if (r.Empty()) return;
  for (long long y = r.y0; y < r.y1; ++y) {
    const std::uint8_t* src = from.Row(static_cast<int>(y)) + r.x0 * 3;
    std::uint8_t* dst = to.Row(static_cast<int>(y + dy)) + (r.x0 + dx) * 3;
    const auto pixels = static_cast<std::size_t>(r.x1 - r.x0);
    if (key == nullptr) {
      std::memcpy(dst, src, pixels * 3);
      continue;
    }
    for (std::size_t p = 0; p < pixels; ++p, src += 3, dst += 3) {
      // All three bytes must equal the key for a pixel to be left out; a nearly matching colour is
      // copied.
      if (!std::equal(src, src + 3, key->begin())) std::copy(src, src + 3, dst);
    }
  }
}

}  // namespace

int CmdGra(TForm1& f, char* args) {
  // The tags [gra] and [spr] run this handler inside a text line; only the command itself
  // ends a @grb preparation.
  const char first = f.script.saved.line[0];
  if (first == '@' || first == '*') f.layers.saved.prepare = false;
  ShowPicture(f, args);
  return AnswerEffectAbort(f);
}

int CmdGrb(TForm1& f, char* args) {
  f.layers.saved.prepare = true;
  ShowPicture(f, args);
  return AnswerCloseRequest(f, kGoOn);
}

int CmdBg(TForm1& f, char* args) {
  const PictureArgs parsed = ScanPictureArgs(args, false);
  SetBackground(f, parsed.name);
  SetBackgroundName(f, parsed.name);
  RecordEditorScene(f);
  // Unlike a background given to @grb, a transition number here does not override `prepare`.
  if (!f.layers.saved.prepare) {
    ClearSprites(f);
    PresentScene(f, parsed.transition);
  }
  return AnswerCloseRequest(f, kGoOn);
}

int CmdSpr(TForm1& f, char* args) {
  // The slot list carries its own transition, which ParseSpriteState returns after updating the
  // slots.
  const int transition = ParseSpriteState(f, TrimBlanks(args));
  RecordEditorScene(f);
  if (!f.layers.saved.prepare) PresentScene(f, transition);
  return AnswerCloseRequest(f, kGoOn);
}

int CmdClrb(TForm1& f, char* args) {
  // The side is taken from the last byte, so trailing blanks must go first. The number is read
  // from the front: "3L" clears the left slot with transition 3.
  const std::string_view text = TrimBlanks(args);
  // Only a capital L or R clears one side; the state then names just the two side slots and
  // the count stays.
  const char side = text.empty() ? '\0' : text.back();
  Layers& layers = f.layers;
  if (side == 'L') {
    layers.slots[0].clear();
    // The saved state must match the slots: with "B01" and "B02", clearing the left gives ",B02"
    // and clearing the right gives "B01,".
    layers.saved.sprite_state = "," + layers.slots[1];
  } else if (side == 'R') {
    layers.slots[1].clear();
    layers.saved.sprite_state = layers.slots[0] + ",";
  } else {
    ClearSprites(f);
  }
  RecordEditorScene(f);
  if (!layers.saved.prepare) PresentScene(f, ReadLenientNumber(text));
  return AnswerCloseRequest(f, kGoOn);
}

int CmdOvr(TForm1& f, char* args) {
  const OverlayArgs parsed = ScanOverlayArgs(args);
  // A coordinate that is not given keeps its variable, so the next overlay reuses the last
  // position.
  if (parsed.x) f.vars.S[sys::kOverlayX] = *parsed.x;
  if (parsed.y) f.vars.S[sys::kOverlayY] = *parsed.y;
  f.layers.saved.overlay_name = LayerNameField(parsed.name, kLayerNameLength);
  const bool off = EqualsNoCase(parsed.name, "OFF");
  // && binds tighter than ?:, so OFF skips the load and gives 0, as does a load that returns
  // false.
  f.vars.S[sys::kOverlayShown] = !off && LoadOverlay(f, parsed.name) ? 1 : 0;
  PresentScene(f, parsed.transition);
  f.text.saved.shown = false;
  return AnswerCloseRequest(f, kYield);
}

// Whatever is on PB now, a mark or a @ptset rectangle included, becomes part of both buffers and
// can no longer be told from the picture under it.
int CmdFix(TForm1& f, char*) {
  f.screens.scene = f.PB;
  InvalidateWindowPanel(f);
  f.screens.display = f.PB;
  f.vars.S[sys::kOverlayOpacity] = 0;
  return kGoOn;
}

int CmdPartsload(TForm1& f, char* args) {
  const PartsArgs parts = ScanPartsArgs(args);
  // A missing parts picture leaves nothing for @ptset to draw rather than an old one.
  if (LoadBackground(f, parts.first, f.screens.parts)) f.screens.parts = Picture();
  if (!parts.second) {
    f.vars.S[sys::kSecondParts] = 0;
    return kGoOn;
  }
  // The flag below follows the comma in the line, not the result of this load.
  LoadBackground(f, *parts.second, f.screens.blend);
  f.vars.S[sys::kSecondParts] = 1;
  return kGoOn;
}

int CmdPtset(TForm1& f, char* args) {
  const std::vector<std::string> fields = ScanPtsetFields(args);
  std::array<long long, 6> v{};  // x1, y1, x2, y2, x, y
  for (std::size_t i = 0; i < fields.size(); ++i) {
    bool failed = false;
    v[i] = EvaluateScriptExpression(f, fields[i], &failed);
    // Returns before any pixel is copied, so a bad expression leaves the screen unchanged.
    if (failed) return kGoOn;
  }
  // The shift is the target corner minus the source corner: 100,50,164,114,300,200 moves a 64x64
  // area by (200, 150). x2 and y2 lie just outside the area.
  CopyRect(f.screens.parts, Rect{v[0], v[1], v[2], v[3]}, v[4] - v[0], v[5] - v[1], f.PB, &kAqua);
  InvalidateScreen(f);
  return kGoOn;
}

int CmdDirect(TForm1& f, char* args) {
  // Holds the script runner back while messages are pumped below; the loop has no other exit, so
  // it is switched on again at the end.
  f.script.saved.runner_enabled = false;
  // Taken before the load, so loading time counts towards the wait.
  const std::uint32_t start = f.platform.Milliseconds();
  const DirectArgs parsed = ScanDirectArgs(args);
  // Replaces the parts picture, so a later @ptset cuts from this one.
  if (LoadScriptPicture(f, parsed.name, f.screens.parts)) {
    const Picture& parts = f.screens.parts;
    CopyRect(parts, Rect{0, 0, parts.width, parts.height}, parsed.x, parsed.y, f.PB, nullptr);
    InvalidateScreen(f);
  }
  const auto wait = static_cast<std::uint32_t>(std::max(parsed.ms, 0));
  for (;;) {
    ProcessMessages(f);
    // Unsigned subtraction stays right when the millisecond counter wraps. Even a wait of 0 pumps
    // messages once.
    const std::uint32_t elapsed = f.platform.Milliseconds() - start;
    if (f.closed || elapsed >= wait) break;
    // Sleeps at most 10 ms at a time to keep handling messages; at 20 of 25 ms it sleeps 5.
    f.platform.Sleep(std::min(wait - elapsed, kDirectPumpMs));
  }
  f.script.saved.runner_enabled = true;
  return kGoOn;
}

void PresentClearTag(TForm1& f, std::string_view args) {
  if (!f.layers.saved.prepare && ReadLenientNumber(args) == 0)
    PresentScene(f, f.script.last_number);
}

int CmdWipeset(TForm1& f, char* args) {
  LoadScriptPicture(f, TrimBlanks(args), f.screens.wipe_mask);
  return kYield;
}

int CmdFadein(TForm1& f, char* args) {
  f.vars.S[sys::kTransitionSpeed] = ReadLenientNumber(args);
  // Presents even while `prepare` is set, and leaves that flag as it is.
  PresentScene(f, kFadeTransition);
  return AnswerCloseRequest(f, kGoOn);
}

int CmdFadeout(TForm1& f, char* args) {
  f.vars.S[sys::kTransitionSpeed] = ReadLenientNumber(args);
  // Runs as an ordinary colour fill, so the fill also replaces the saved background name.
  ShowPicture(f, kFadeOutArgs);
  return AnswerCloseRequest(f, kGoOn);
}

}  // namespace tsumugi
