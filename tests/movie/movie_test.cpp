// @movie: a generated clip over the game screen, its countdown and click, and names that must
// play nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "graphics/movie_playback.h"
#include "platform/movie_decoder.h"
#include "platform/movie_encoder.h"
#include "platform/movie_module.h"
#include "support/effect_fixture.h"
#include "support/shell_command.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::Quote;
using testing::ScreenPixel;
using testing::Scripts;
using testing::SolidPicture;

// At least 90 away from each clip colour in some channel, well beyond what Near allows, so the
// game screen is not mistaken for a frame.
constexpr Bgr kGrey{90, 90, 90};
// The clip shows each colour for 10 frames of 40 ms.
const Bgr kColours[] = {{0, 0, 220}, {0, 220, 0}, {220, 0, 0}, {220, 220, 220}, {0, 220, 220}};

// Two seconds at 25 frames a second, 320x240, with a tone.
void WriteClip(const std::filesystem::path& path, int frames = 50) {
  // 44100 / 25 sample pairs belong to each frame: 50 frames need 88200 pairs, or 176400 values.
  std::vector<std::int16_t> tone(static_cast<std::size_t>(frames) * 44100 / 25 * 2);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    // Halving the index gives left and right the same value; 0.0627 radians a step is about 440
    // Hz.
    tone[i] = static_cast<std::int16_t>(6000 * std::sin(static_cast<double>(i / 2) * 0.0627));
  }
  MovieSpec spec;
  spec.frame_count = frames;
  spec.draw = [](int index, std::uint8_t* bgr, int stride) {
    // Ten frames share a colour and the five colours then repeat: frame 12 gives index 1, frame 37
    // index 3.
    const Bgr c = kColours[index / 10 % 5];
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) std::copy(c.begin(), c.end(), bgr + y * stride + 3 * x);
    }
  };
  spec.sound = tone;
  std::string error;
  // A failed ASSERT returns from this helper only; the calling test carries on.
  ASSERT_TRUE(WriteMovie(path, spec, &error)) << error;
}

// Encoding and scaling shift colours a little, so each channel may differ by up to 16.
bool Near(Bgr a, Bgr b) {
  for (int c = 0; c < 3; ++c) {
    if (std::abs(a[c] - b[c]) > 16) return false;
  }
  return true;
}

// Parses the snapshot anew on each call and returns a copy of its "movie" object.
nlohmann::json MovieState(const HeadlessSnapshot& shot) {
  return nlohmann::json::parse(shot.state_json)["movie"];
}

// The assignment after @movie serves as a marker: V[1] stays 0 while the script waits and becomes
// 1 once it has moved past the movie.
Engine MovieGame(const std::string& name) {
  return Engine(Scripts{{"main", "@gra A01,4\n@movie " + name + "\n!V001=1\n終わり\n\\\n"}},
                Pictures{{"A01", SolidPicture(800, 600, kGrey)}});
}

// Accepted names come back as full paths with backslashes turned into slashes and the trailing
// space dropped. The expected paths use weakly_canonical because op.mpg does not exist.
TEST(MoviePath, NamesStayInsideTheGameFolder) {
  testing::TempDir dir;
  const auto game = dir.path() / "game";
  std::filesystem::create_directories(game / "movie");
  // The link lies inside the game folder but leads to its parent, so "out/op.mpg" looks harmless
  // as text and has to be refused after links are resolved.
  std::filesystem::create_directory_symlink(dir.path(), game / "out");
  EXPECT_EQ(MoviePath(game, "op.mpg"), std::filesystem::weakly_canonical(game / "op.mpg"));
  EXPECT_EQ(MoviePath(game, "movie\\op.mpg "),
            std::filesystem::weakly_canonical(game / "movie/op.mpg"));
  for (const char* name : {"", "/etc/passwd", "../op.mpg", "movie/../../op.mpg", "movie/..",
                           "out/op.mpg", "\\\\server\\share\\op.mpg"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(MoviePath(game, name));
  }
}

// The decoder has no clock of its own: the test passes the time in milliseconds. Frame 25 starts
// at 25 * 40 = 1000 ms and has colour index 25 / 10 = 2.
TEST(MovieDecoder, AClipDecodesOnTheCallersClock) {
  testing::TempDir dir;
  WriteClip(dir.path() / "clip.mpg");
  auto decoder = MovieDecoder::Open(dir.path() / "clip.mpg");
  ASSERT_TRUE(decoder);
  EXPECT_EQ(decoder->width(), 320);
  EXPECT_EQ(decoder->height(), 240);
  EXPECT_TRUE(decoder->has_audio());
  EXPECT_TRUE(decoder->AdvanceTo(1000));
  EXPECT_EQ(decoder->frame_ms(), 1000u);
  std::vector<std::uint8_t> bgr(4 * 4 * 3);
  decoder->ScaleInto(bgr.data(), 4, 4, 12);
  EXPECT_TRUE(Near({bgr[0], bgr[1], bgr[2]}, kColours[2]));
  // Room for three seconds of stereo, more than the clip holds, so the amount returned shows the
  // sound's true length. ReadAudio counts sample pairs, and a tenth of a second either way is
  // allowed.
  std::vector<std::int16_t> sound(44100 * 2 * 3);
  const std::size_t got = decoder->ReadAudio(sound.data(), 44100 * 3);
  EXPECT_GT(got, 44100u * 19 / 10);
  EXPECT_LT(got, 44100u * 21 / 10);
  // Frame 49 starts at 1960 ms and is over at 2000.
  EXPECT_FALSE(decoder->AdvanceTo(2100)) << "the last frame has had its time";
}

TEST(Movie, AClipShowsItsFramesAndEndsOnTheGameScreen) {
  Engine engine = MovieGame("clip.mpg");
  WriteClip(engine.dir() / "clip.mpg");
  // The headless platform opens no sound device unless told to, and the mixed samples must be kept
  // for the check at the end.
  engine.platform.SetAudioDevice(true);
  engine.platform.KeepMixedAudio(true);
  // The movie starts at 20 ms: frame 12 (green) at 500 ms, frame 37 (white) at 1500 ms.
  const auto shots =
      testing::RunWithSnapshots(engine, "520 snapshot a\n1520 snapshot b\n2600 snapshot c\n", 3000);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_TRUE(Near(ScreenPixel(shots[0], 400, 300), kColours[1]));
  EXPECT_TRUE(Near(ScreenPixel(shots[0], 0, 0), kColours[1])) << "320x240 fills 800x600";
  EXPECT_EQ(MovieState(shots[0])["file"], "clip.mpg");
  // The tag is above 1 half a second in, has come down to 1 by 1500 ms, and is 0 when no movie
  // plays.
  EXPECT_GT(MovieState(shots[0])["tag"], 1);
  EXPECT_TRUE(Near(ScreenPixel(shots[1], 400, 300), kColours[3]));
  EXPECT_EQ(MovieState(shots[1])["tag"], 1);
  // The snapshot comes 1500 ms after the start at 20 ms; 30 ms of slack is allowed.
  EXPECT_NEAR(MovieState(shots[1])["position_ms"].get<int>(), 1500, 30);
  const auto during = nlohmann::json::parse(shots[1].state_json);
  EXPECT_TRUE(during["modal_lock"]);
  EXPECT_TRUE(during["menu_lock"]);
  EXPECT_EQ(during["V"][1], 0) << "the script waits for the movie";

  EXPECT_EQ(ScreenPixel(shots[2], 400, 100), kGrey) << "the game screen is back";
  EXPECT_EQ(MovieState(shots[2])["tag"], 0);
  EXPECT_FALSE(engine.form->guards.modal_lock);
  EXPECT_FALSE(engine.form->guards.menu_lock);
  EXPECT_EQ(engine.form->vars.V[1], 1);
  EXPECT_EQ(engine.Row(1), "  終わり") << "the story goes on";
  EXPECT_FALSE(engine.form->sound.movie_sound.active());
  // The tone was mixed while the movie played, and silence follows it.
  const std::vector<std::int16_t>& mixed = engine.platform.MixedAudio();
  // Finds the peak between two times in seconds. The doubling comes after the cast, so the range
  // starts on a left sample, and min keeps it inside the recording.
  const auto loudest = [&mixed](double from_s, double to_s) {
    int peak = 0;
    for (auto i = static_cast<std::size_t>(from_s * 44100) * 2;
         i < std::min(mixed.size(), static_cast<std::size_t>(to_s * 44100) * 2); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(mixed[i])));
    }
    return peak;
  };
  // The movie runs from 0.02 to about 2.02 s, so the first window lies within it and the second
  // after it.
  EXPECT_GT(loudest(0.5, 1.5), 1000);
  EXPECT_LT(loudest(2.3, 2.9), 10);
}

// With the start at 20 ms, the first click comes 480 ms into the movie and the second 1280 ms. The
// clip would run on to about 2020 ms, so the grey screen at 1320 ms is the click's doing.
TEST(Movie, AClickInTheFirstSecondIsIgnoredAndALaterOneEndsIt) {
  Engine engine = MovieGame("clip.mpg");
  WriteClip(engine.dir() / "clip.mpg");
  const auto shots = testing::RunWithSnapshots(
      engine, "500 click 400 300\n600 snapshot a\n1300 click 400 300\n1320 snapshot b\n", 2000);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_GT(MovieState(shots[0])["tag"], 0);
  EXPECT_TRUE(Near(ScreenPixel(shots[0], 400, 300), kColours[1]));
  EXPECT_EQ(MovieState(shots[1])["tag"], 0);
  EXPECT_EQ(ScreenPixel(shots[1], 400, 100), kGrey);
}

TEST(Movie, HostileNamesPlayNothingAndLeaveNoLock) {
  testing::TempDir outside;
  // The clip really exists outside the game folder, so the absolute name cannot fail merely
  // because its file is missing.
  WriteClip(outside.path() / "clip.mpg", 5);
  const std::string absolute = (outside.path() / "clip.mpg").string();
  // The fixed seed gives the same names and junk on each run, so a failure can be repeated.
  std::mt19937 random(7);
  // Random characters of every kind a script line may hold.
  const std::vector<std::string> alphabet = {"/", "\\", ".", ":",  "%",  "?",  "*", "|", " ",
                                             "a", "Z",  "0", "ア", "漢", "＼", "~", "$"};
  std::string bytes;
  // Whole strings are picked rather than bytes, so a Japanese character of several bytes is never
  // split.
  for (int i = 0; i < 40; ++i) bytes += alphabet[random() % alphabet.size()];
  const std::vector<std::string> names = {absolute,
                                          "../clip.mpg",
                                          "http://127.0.0.1/clip.mpg",
                                          "concat:clip.mpg|clip.mpg",
                                          "subfile,,start,0,end,0,,:clip.mpg",
                                          "file:clip.mpg",
                                          "junk.mpg",
                                          "folder",
                                          "list.m3u8",
                                          "missing.mpg",
                                          bytes};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // A new engine for each name keeps a lock left by one from showing up in the next.
    Engine engine = MovieGame(name);
    // A playable clip in the game folder gives names such as "file:clip.mpg" something to reach if
    // their prefix were honoured.
    WriteClip(engine.dir() / "clip.mpg", 5);
    std::filesystem::create_directory(engine.dir() / "folder");
    std::string junk(5000, '\0');
    for (char& c : junk) c = static_cast<char>(random());
    std::ofstream(engine.dir() / "junk.mpg", std::ios::binary) << junk;
    // A playlist naming a file beside it: a container may open nothing but itself.
    std::ofstream(engine.dir() / "list.m3u8") << "#EXTM3U\n#EXTINF:1,\nclip.mpg\n";
    ASSERT_TRUE(engine.Start().ok);
    engine.RunUntil(300);
    EXPECT_EQ(engine.form->movie.tag, 0);
    EXPECT_FALSE(engine.form->guards.modal_lock);
    EXPECT_FALSE(engine.form->guards.menu_lock);
    // The marker is set, so the script went on past the refused movie instead of waiting for it.
    EXPECT_EQ(engine.form->vars.V[1], 1);
  }
}

// Line breaks and spaces are kept. A file that cannot be opened reads as an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program copied away from its movie module, with no module or a broken one beside it:
// the movie is told with the loader's reason and the story goes on without it.
TEST(Movie, WithoutItsModuleAMovieIsToldAndTheStoryGoesOn) {
  struct Case {
    const char* label;
    const char* module_bytes;  // nullptr: no module file
    const char* reason;
  };
  // The reasons are the loader's own wording. The broken module must be longer than the 64-byte
  // ELF header, or the loader would complain of its length instead.
  const Case cases[] = {
      {"no module", nullptr, "libtsumugi-movie.so: cannot open shared object file"},
      {"a module that does not load",
       "plain text under the module's name, longer than the header of a shared library",
       "invalid ELF header"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    testing::TempDir dir;
    // Running a copy from its own folder keeps the module of the build from being found beside the
    // program.
    const auto program = dir.path() / "bin/tsumugi";
    std::filesystem::create_directories(program.parent_path());
    std::filesystem::copy_file(TSUMUGI_ENGINE_PATH, program);
    if (c.module_bytes != nullptr) {
      std::ofstream(program.parent_path() / kMovieModuleFile) << c.module_bytes;
    }
    const auto game = dir.path() / "game";
    testing::WriteGame(game, Scripts{{"main", "@movie clip.mpg\n!V001=1\n終わり\n\\\n"}});
    WriteClip(game / "clip.mpg", 5);
    const auto err = dir.path() / "stderr.txt";
    const auto dump = dir.path() / "state.json";
    // Both XDG folders point into the temporary directory, so the run neither reads nor changes
    // the user's own settings and data.
    const std::string command = "XDG_CONFIG_HOME=" + Quote(dir.path() / "config") +
                                " XDG_DATA_HOME=" + Quote(dir.path() / "data") + " " +
                                Quote(program) + " --headless " + Quote(game) +
                                " --run-ms 2000 --dump-state " + Quote(dump) + " 2>" + Quote(err);
    // A movie that cannot play is not a failure of the program, which still exits with 0.
    EXPECT_EQ(testing::RunCommand(command), 0);
    const std::string told = ReadAll(err);
    // Stops at the colon after the module's path; what follows differs by case and is looked for
    // separately. "main:1" is the script and the line holding @movie.
    const std::string line =
        "tsumugi: main:1: movie 'clip.mpg' does not play: movies cannot be decoded: " +
        (program.parent_path() / kMovieModuleFile).string() + ": ";
    EXPECT_NE(told.find(line), std::string::npos) << told;
    EXPECT_NE(told.find(c.reason), std::string::npos) << told;
    const auto state = nlohmann::json::parse(ReadAll(dump));
    EXPECT_EQ(state["movie"]["tag"], 0);
    EXPECT_FALSE(state["modal_lock"]);
    EXPECT_EQ(state["V"][1], 1) << "the story goes on";
  }
}

}  // namespace
}  // namespace tsumugi
