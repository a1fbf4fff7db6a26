// tsumugi-tool anim builds animation members from PNG frames; unpack --png writes them back.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "archive/archive_fixture.h"
#include "graphics/animation_member.h"
#include "image/png_io.h"
#include "platform/files.h"
#include "sound/wav_io.h"
#include "support/picture_fixtures.h"
#include "tool_runner.h"

namespace tsumugi {
namespace {

using ::testing::HasSubstr;
using testing::RunTool;
using testing::SolidPicture;
using testing::TempFolder;

// Drives the anim command end to end. Generated PNG frames and a tone become one animation member,
// which is parsed straight from disk, packed into an archive, unpacked with --png and compared
// with the frames that went in. The helpers make frames whose kind is known beforehand, so the
// expected key, partial and repeat split can be written out by hand. The second test hands anim
// wrong arguments and unusable input and looks at exit code, error text and the absence of output.
Picture WithPatch(Picture picture, int x, int y, int size, testing::Bgr colour) {
  for (int r = y; r < y + size; ++r) {
    for (int c = x; c < x + size; ++c)
      std::copy(colour.begin(), colour.end(), picture.Row(r) + 3 * c);
  }
  return picture;
}

// JPEG rings at the sharp edges of the patches; on average it stays close.
bool Near(const Picture& a, const Picture& b) {
  // Sizes are compared first because the loop indexes b with the length of a. Two empty pictures
  // are not near: 0 divided by 0.0 is not a number, which is not below 2.
  if (a.width != b.width || a.height != b.height) return false;
  double total = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) total += std::abs(a.pixels[i] - b.pixels[i]);
  return total / static_cast<double>(a.pixels.size()) < 2.0;
}

// Frames 1..5 (written 1, 2, 10, 11, 12 so that only a numeric order is right): a key frame,
// a small change, the same again, a change of everything, and a small change again.
std::vector<Picture> WriteFrames(const std::filesystem::path& folder) {
  const Picture base = SolidPicture(128, 96, {40, 80, 120});
  const std::vector<Picture> frames = {
      base, WithPatch(base, 20, 30, 8, {250, 250, 250}),
      WithPatch(base, 20, 30, 8, {250, 250, 250}), SolidPicture(128, 96, {200, 10, 10}),
      WithPatch(SolidPicture(128, 96, {200, 10, 10}), 100, 70, 10, {0, 0, 0})};
  // Sorted as text these would come out as f1, f10, f11, f12, f2, which moves a small change to
  // the end and alters the frame kinds the test expects.
  const char* names[] = {"f1.png", "f2.png", "f10.png", "f11.png", "f12.png"};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(WritePng(folder / names[i], frames[i]));
  }
  return frames;
}

void WriteTone(const std::filesystem::path& path, std::size_t frames) {
  PcmSound tone;
  tone.channels = 1;
  tone.rate = 22050;
  for (std::size_t i = 0; i < frames; ++i) {
    // The sound is mono, so one sample makes one frame. The peak of 8000 fits 16 bits, and 4410
    // frames at 22050 a second last 0.2 seconds.
    tone.samples.push_back(static_cast<std::int16_t>(8000 * std::sin(double(i) * 0.05)));
  }
  const std::vector<std::uint8_t> wav = WriteWav(tone);
  testing::WriteFile(path, wav);
}

TEST(AnimTool, FramesBecomeKeyPartialAndRepeatFramesAndUnpackBack) {
  TempFolder dir;
  const std::vector<Picture> frames = WriteFrames(dir.path() / "frames");
  WriteTone(dir.path() / "tone.wav", 4410);
  testing::ToolRun run = RunTool({"anim", "frames", "-o", "out/CLIP", "--duration", "33", "--sound",
                                  "tone.wav", "--quality", "95"},
                                 dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("5 frames: 2 key, 2 partial, 1 repeat"));

  const auto member = ReadWholeFile(dir.path() / "out/CLIP");
  ASSERT_TRUE(member);
  const auto header = ParseAnimationHeader(*member, member->size());
  ASSERT_TRUE(header);
  EXPECT_EQ(header->duration_ms, 33);
  EXPECT_EQ(header->width, 128);
  EXPECT_EQ(header->height, 96);
  std::vector<int> kinds;
  for (const AnimationFrame& frame : header->frames) kinds.push_back(frame.kind);
  EXPECT_EQ(kinds,
            (std::vector<int>{kKeyFrame, kPartialFrame, kRepeatFrame, kKeyFrame, kPartialFrame}));
  // The changed rectangle on the 16-pixel grid.
  EXPECT_EQ(header->frames[1].x, 16);
  EXPECT_EQ(header->frames[1].y, 16);
  // Corners round down to multiples of 16: the patch at 20,30 starts at 16,16 and the one at
  // 100,70 at 96,64.
  EXPECT_EQ(header->frames[4].x, 96);
  EXPECT_EQ(header->frames[4].y, 64);
  EXPECT_GT(header->sound_size, 0u);

  run = RunTool({"pack", "-o", "kv_anim.kvl", "out"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  run = RunTool({"unpack", "--png", "kv_anim.kvl", "-o", "back"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Each file is compared with the full input frame, so unpack has to draw partial and repeat
  // frames as whole pictures. The fixed 000 gives four digits for indexes below 10.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    const auto png = ReadPng(dir.path() / "back/CLIP" / ("000" + std::to_string(i) + ".png"));
    ASSERT_TRUE(png);
    EXPECT_TRUE(Near(png->picture, frames[i]));
  }
  const auto wav = ReadWholeFile(dir.path() / "back/CLIP/sound.wav");
  ASSERT_TRUE(wav);
  const auto sound = ReadWav(*wav);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->frames(), 4410u);
  EXPECT_EQ(testing::Slurp(dir.path() / "back/CLIP/anim.txt"), "duration 33\n");

  // The frames written back build the same animation again.
  run = RunTool({"anim", "back/CLIP", "-o", "again", "--duration", "33"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The folder also holds sound.wav and anim.txt, so a count of 5 means neither was taken for a
  // frame.
  EXPECT_THAT(run.out, HasSubstr("5 frames"));
}

TEST(AnimTool, BadInputIsRefused) {
  TempFolder dir;
  WriteFrames(dir.path() / "frames");
  ASSERT_TRUE(WritePng(dir.path() / "small.png", SolidPicture(8, 8, {1, 2, 3})));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* message;
  };
  // Exit code 2 marks a command line that is wrong in itself, 1 a well-formed one whose files
  // cannot be used.
  const std::vector<Case> cases = {
      {{"anim", "frames", "-o", "x"}, 2, "--duration"},
      {{"anim", "frames", "-o", "x", "--duration", "0"}, 2, "--duration"},
      {{"anim", "frames", "--duration", "33"}, 2, "-o OUT"},
      {{"anim", "frames", "-o", "x", "--duration", "33", "--quality", "101"}, 2, "--quality"},
      {{"anim", "frames/f1.png", "small.png", "-o", "x", "--duration", "33"}, 1, "size"},
      {{"anim", "missing", "-o", "x", "--duration", "33"}, 1, "missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    const testing::ToolRun run = RunTool(c.args, dir.path());
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // One check serves the whole loop: the rows that name an output all name x, and none may create
  // it.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));
}

}  // namespace
}  // namespace tsumugi
