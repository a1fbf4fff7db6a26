/*
 * Plays a JPEG animation from an archive member and returns only when it has ended. The command
 * text is scanned into a name, a position and a skip expression, the name leads to a member's
 * header, and frames are then read and decoded one at a time. RunFrames follows the clock to
 * choose what to draw, and FrameCanvas decides where it lands. PlayAnimation wraps this in the
 * menu lock, sound and effect loop, and finishes on the last picture even after a cut.
 */
#include "graphics/animation_player.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/frame_clock.h"
#include "core/game_screen.h"
#include "core/lenient_number.h"
#include "core/little_endian.h"
#include "core/system_variables.h"
#include "core/text_compare.h"
#include "engine/form.h"
#include "graphics/animation_member.h"
#include "graphics/animation_schedule.h"
#include "graphics/command_fields.h"
#include "graphics/effect_loop.h"
#include "image/enlarge_twice.h"
#include "image/jpeg_decoder.h"
#include "image/picture_copy.h"
#include "platform/files.h"
#include "script/command_table.h"
#include "script/script_values.h"
#include "script/system_commands.h"
#include "sound/sound_engine.h"
#include "sound/wady_stream.h"

namespace tsumugi {
namespace {

struct AnimationArgs {
  std::string name;
  int x = 0;
  int y = 0;
  std::string skip;  // an expression
};

// Words separated by "," or blanks; the fourth is the skip expression.
AnimationArgs ScanAnimationArgs(std::string_view text) {
  const std::vector<std::string_view> words = SplitWords(text, 4);
  AnimationArgs args;
  if (!words.empty()) args.name = std::string(words[0]);
  if (words.size() > 1) args.x = ReadLenientNumber(words[1]);
  if (words.size() > 2) args.y = ReadLenientNumber(words[2]);
  if (words.size() > 3) args.skip = std::string(words[3]);
  return args;
}

struct AnimationFile {
  std::filesystem::path path;
  std::uint64_t member_offset = 0;
  AnimationHeader header;
};

// The first animation archive that has the name decides; a damaged member counts as missing.
std::optional<AnimationFile> OpenAnimation(const ArchiveSet& archives, std::string_view name) {
  for (const ArchiveIndex& index : archives.anim) {
    const int position = FindMember(index, name);
    if (position < 0) continue;
    const auto at = static_cast<std::size_t>(position);
    // Checked while still signed: a negative offset or size would become a huge unsigned value in
    // the casts below.
    if (index.offsets[at] < 0 || index.sizes[at] < 0) return std::nullopt;
    const auto offset = static_cast<std::uint64_t>(index.offsets[at]);
    const auto size = static_cast<std::uint64_t>(index.sizes[at]);
    // The frame count at the start fixes how long the tables are, so it is read and bounded first.
    // The minimum keeps the read inside the member; one shorter than four bytes is rejected.
    const auto head = ReadFileRange(index.path, offset, std::min<std::uint64_t>(size, 4));
    if (!head || head->size() < 4) return std::nullopt;
    const std::uint32_t count = le::ReadU32(*head, 0);
    if (count == 0 || count > kMaxAnimationFrames) return std::nullopt;
    const auto tables = ReadFileRange(index.path, offset,
                                      std::min<std::uint64_t>(size, AnimationTablesSize(count)));
    if (!tables) return std::nullopt;
    auto header = ParseAnimationHeader(*tables, size);
    if (!header) return std::nullopt;
    return AnimationFile{index.path, offset, std::move(*header)};
  }
  return std::nullopt;
}

// Frame offsets count from the start of the member, not of the archive. Nothing is cached, so each
// call reads and decodes again.
std::optional<Picture> DecodeFrame(const AnimationFile& file, int i) {
  const AnimationFrame& frame = file.header.frames[static_cast<std::size_t>(i)];
  const auto bytes = ReadFileRange(file.path, file.member_offset + frame.offset, frame.size);
  if (!bytes) return std::nullopt;
  return DecodeJpeg(*bytes);
}

void StartSound(TForm1& f, const AnimationFile& file) {
  const AnimationHeader& h = file.header;
  if (h.sound_size == 0) return;
  const std::uint64_t at = file.member_offset + h.sound_offset;
  // A sound up to the limit is read whole, and a longer one is streamed as music. If the whole
  // read fails, the animation plays on without sound.
  if (h.sound_size <= kMaxWholeAnimationSound) {
    if (const auto sound = ReadFileRange(file.path, at, h.sound_size)) {
      PlayAnimationSound(f, *sound);
    }
    return;
  }
  StreamAnimationMusic(f, std::make_unique<FileRangeByteSource>(file.path, at, h.sound_size),
                       h.sound_size);
}

// Where frames are drawn: straight onto the screen at the origin, or for @animq into a frame
// picture that is enlarged onto the screen after every drawn frame.
class FrameCanvas {
 public:
  // Keeps references to the form and the file, so both must outlive the canvas.
  FrameCanvas(TForm1& f, const AnimationFile& file, int x, int y, bool doubled)
      : f_(f), file_(file), x_(x), y_(y), doubled_(doubled) {
    if (doubled_) small_ = Picture(file.header.width, file.header.height);
  }

  // A frame that fails to decode is left out and the earlier pixels stay. For an animation at
  // (100, 50), a partial frame at (20, 8) lands at (120, 58) in the target; with doubling it goes
  // to (20, 8) in small_ and the target is ignored.
  void Draw(int i, Picture& target) {
    const std::optional<Picture> picture = DecodeFrame(file_, i);
    if (!picture) return;
    const AnimationFrame& frame = file_.header.frames[static_cast<std::size_t>(i)];
    int x = doubled_ ? 0 : x_;
    int y = doubled_ ? 0 : y_;
    if (frame.kind == kPartialFrame) {
      x += frame.x;
      y += frame.y;
    }
    CopyArea(*picture, {0, 0, picture->width, picture->height}, doubled_ ? small_ : target, x, y);
  }
  void Draw(int i) { Draw(i, f_.PB); }

  // The frame drawn last goes to the screen.
  void Show() {
    if (doubled_) {
      EnlargeTwice(small_, large_);
      CopyArea(large_, {0, 0, large_.width, large_.height}, f_.PB, x_, y_);
    }
    InvalidateScreen(f_);
  }

 private:
  TForm1& f_;
  const AnimationFile& file_;
  int x_;
  int y_;
  bool doubled_;
  Picture small_;
  Picture large_;
};

void RunFrames(TForm1& f, const AnimationFile& file, FrameCanvas& canvas, bool doubled,
               bool skip_allowed) {
  const int n = static_cast<int>(file.header.frames.size());
  const int d = file.header.duration_ms;
  const std::int64_t micros = DoubledFrameMicros(d);
  const std::uint32_t start = f.platform.Milliseconds();
  int i = 0;
  int skipped = 0;
  while (i < n) {
    const std::vector<int> draws = FramesToDraw(file.header, i, skipped);
    for (const int k : draws) canvas.Draw(k);
    if (!draws.empty()) canvas.Show();
    ProcessMessages(f);
    // Due times count from the start, so delays do not add up. With d = 33, frame 0 finished 80 ms
    // late gives skipped 2, a sleep of 19 ms and advance 3: frame 3 comes up at 99 ms, its due
    // time.
    const std::int64_t due = doubled ? i * micros / 1000 : std::int64_t{i} * d;
    const std::int64_t late = static_cast<std::int64_t>(f.platform.Milliseconds() - start) - due;
    const FrameStep step = NextFrameStep(late, d);
    if (step.sleep_ms > 0) f.platform.Sleep(static_cast<std::uint32_t>(step.sleep_ms));
    i += step.advance;
    skipped = step.skipped;
    // A request made while skipping is not allowed does not end the loop.
    if (f.guards.abort_request != kAbortNone && skip_allowed) {
      f.vars.S[sys::kAnimationCut] = 1;
      break;
    }
  }
}

void PlayAnimation(TForm1& f, std::string_view text, bool doubled) {
  const AnimationArgs args = ScanAnimationArgs(text);
  const std::optional<AnimationFile> file = OpenAnimation(f.archives, args.name);
  if (!file) {
    ReportMissing(f, "animation", args.name);
    return;
  }
  const AnimationHeader& h = file->header;
  // Enlarging doubles both sides, so four times the pixels must fit the limit. Returning here,
  // before the lock and the sound, leaves nothing to undo.
  if (doubled && (h.width <= 0 || h.height <= 0 ||
                  std::uint64_t(h.width) * std::uint64_t(h.height) * 4 > kMaxPicturePixels)) {
    return;
  }
  const bool skip_allowed = !args.skip.empty() && EvaluateScriptExpression(f, args.skip) != 0;

  // There is no early return from here on, as the lock, the sound and the effect loop must all be
  // undone below. The lock changes before each NotifyMenuStateChanged call, so the new state is
  // already in place.
  f.guards.menu_lock = true;
  StartSound(f, *file);
  NotifyMenuStateChanged(f);
  BeginEffectLoop(f);
  if (doubled) FillPicture(f.screens.display, 255, 255, 255);

  FrameCanvas canvas(f, *file, args.x, args.y, doubled);
  RunFrames(f, *file, canvas, doubled, skip_allowed);

  // The last picture, rebuilt from its key frame when the last frame is partial or a repeat.
  for (const int i : FramesRebuilding(h, static_cast<int>(h.frames.size()) - 1)) {
    canvas.Draw(i);
    // The display gets the last picture as well as PB; for @animq it keeps the white fill.
    if (!doubled) canvas.Draw(i, f.screens.display);
  }
  canvas.Show();
  ProcessMessages(f);

  StopAnimationSound(f);
  StopAnimationMusic(f);
  EndEffectLoop(f);
  f.guards.menu_lock = false;
  NotifyMenuStateChanged(f);
  AnswerEffectAbort(f);
}

}  // namespace

std::string_view AnimationArgumentsOf(std::string_view command, std::string_view args) {
  // The 5 is the length of "animq": "animqop,10,20" yields "op,10,20". The result is a view into
  // one of the parameters.
  return StartsWithNoCase(command, "animq") ? command.substr(5) : args;
}

std::string AnimationNameOf(std::string_view text) { return ScanAnimationArgs(text).name; }

// Looks at the header tables only, so a member whose frames fail to decode still counts as
// existing.
bool AnimationExists(const ArchiveSet& archives, std::string_view name) {
  return OpenAnimation(archives, name).has_value();
}

int CmdAnim(TForm1& f, char* args) {
  const std::string_view line = CurrentCommandText(f);
  PlayAnimation(f, AnimationArgumentsOf(line, args), StartsWithNoCase(line, "animq"));
  return kYield;
}

}  // namespace tsumugi
