// Snapshots and the run's end taken from inside a transition's own loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::Pictures;
using testing::Scripts;
using testing::SolidPicture;

constexpr Bgr kOld{20, 40, 60};
constexpr Bgr kNew{220, 200, 180};

// A dark background, then a cross-fade to a light one lasting 257 * 20 ms, then a page.
Engine FadingGame() {
  return Engine(
      Scripts{{"main", "@gra A01,4\n!S016=16\n@gra A02,3\n終わり\n\\\n"}},
      Pictures{{"A01", SolidPicture(800, 600, kOld)}, {"A02", SolidPicture(800, 600, kNew)}});
}

bool PageShowsTheEnd(const Engine& engine) {
  for (int row = 0; row < kTextRows; ++row) {
    if (engine.Row(row) == "  終わり") return true;
  }
  return false;
}

// Every channel strictly between the two colours' values.
void ExpectBetween(const std::vector<std::uint8_t>& screen, int x, int y, Bgr from, Bgr to) {
  const std::size_t at = (static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)) * 3;
  for (std::size_t channel = 0; channel < 3; ++channel) {
    SCOPED_TRACE(channel);
    EXPECT_GT(screen[at + channel], std::min(from[channel], to[channel]));
    EXPECT_LT(screen[at + channel], std::max(from[channel], to[channel]));
  }
}

TEST(Snapshots, ASnapshotDuringAFadeShowsTheScreenHalfWay) {
  Engine engine = FadingGame();
  ASSERT_TRUE(engine.Start().ok);
  std::string error;
  ASSERT_TRUE(engine.platform.LoadInputText("2600 snapshot half\n", &error)) << error;
  engine.RunUntil(8000);
  const std::vector<HeadlessSnapshot> snapshots = engine.platform.TakeSnapshots();
  ASSERT_EQ(snapshots.size(), 1u);
  const HeadlessSnapshot& half = snapshots[0];
  EXPECT_EQ(half.name, "half");
  EXPECT_GE(half.ms, 2600u);
  EXPECT_LT(half.ms, 2700u);
  ExpectBetween(half.screen, 400, 300, kOld, kNew);
  const auto state = nlohmann::json::parse(half.state_json);
  EXPECT_EQ(state["time_ms"], half.ms);
  EXPECT_EQ(state["text_page"].size(), 0u) << "the page after the fade is not written yet";
  // The fade went on to its end and the script after it.
  EXPECT_TRUE(PageShowsTheEnd(engine));
}

TEST(Snapshots, TheStopTimeEndsTheRunInsideAFadeBeforeTheNextLine) {
  // The fade-out goes on to the next line when it ends, within the same pass of the runner.
  Engine engine(Scripts{{"main", "@gra A01,4\n@fadeout 16\n!V001=1\n"}},
                Pictures{{"A01", SolidPicture(800, 600, kOld)}});
  engine.platform.SetStopTime(2600);
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(8000);
  EXPECT_TRUE(engine.form->closed);
  ASSERT_TRUE(engine.platform.FinalSnapshot());
  EXPECT_EQ(engine.platform.FinalSnapshot()->ms, 2600u);
  ExpectBetween(engine.platform.FinalSnapshot()->screen, 10, 10, kOld, Bgr{0, 0, 0});
  EXPECT_LT(engine.platform.Now(), 8000u);
  EXPECT_EQ(engine.form->vars.V[1], 0) << "no more of the script ran";
}

}  // namespace
}  // namespace tsumugi
