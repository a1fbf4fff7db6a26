#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/core_saved.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// The first WAIT counts from the start of the roll; the second from the end of the first.
constexpr const char* kCredits =
    "@WAIT 10\n"
    "スタッフ\n"
    "原画\n"
    "音楽\n"
    "@PUT 0\n"
    "@WAIT 20\n"
    "@ERA 0\n"
    "@CENTER\n"
    "左\n"
    "@PUT 0\n"
    "@WAIT 5\n";

class Rolls : public ::testing::Test {
 protected:
  void Start(const Scripts& scripts) {
    engine_ = std::make_unique<Engine>(scripts);
    ASSERT_TRUE(engine_->Start().ok);
  }
  void SnapshotAt(std::uint32_t ms) {
    engine_->platform.Queue(
        {.ms = ms, .kind = ScriptedEventKind::kSnapshot, .text = std::to_string(ms)});
  }
  // The snapshots taken, by the time they were asked for.
  std::map<std::uint32_t, HeadlessSnapshot> Snapshots() {
    std::map<std::uint32_t, HeadlessSnapshot> shots;
    for (HeadlessSnapshot& s : engine_->platform.TakeSnapshots()) {
      shots[static_cast<std::uint32_t>(std::stoul(s.name))] = std::move(s);
    }
    return shots;
  }
  static nlohmann::json Roll(const HeadlessSnapshot& s) {
    return nlohmann::json::parse(s.state_json)["roll"];
  }
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
};

// The rows and columns of bright pixels inside (x0, y0)-(x1, y1) of a snapshot.
struct Ink {
  int top = 600, bottom = -1, left = 800, right = -1;
};
Ink BrightArea(const HeadlessSnapshot& s, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (s.screen[(static_cast<std::size_t>(y) * s.width + x) * 3] < 200) continue;
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST_F(Rolls, BlocksAreShownInTurnAndWaitsCountFromTheirTimeBase) {
  // The roll starts with the click at 2000, well after the clock's start.
  Start({{"main", "待つ\\\n@roll credits\n!V003=1\n"}, {"credits", kCredits}});
  engine_->platform.QueueClick(2000, 400, 300);
  for (std::uint32_t ms : {2500u, 3500u, 4900u, 5200u, 6000u}) SnapshotAt(ms);
  engine_->RunUntil(6100);
  auto shots = Snapshots();
  ASSERT_EQ(shots.size(), 5u);
  struct Case {
    std::uint32_t ms;
    int kind, offset;
    std::vector<std::string> block;
  };
  const Case cases[] = {
      {2500, kScreenStaffRoll, 1, {}},  // the first WAIT does not return at once
      {3500, kScreenStaffRoll, 6, {"スタッフ", "原画", "音楽"}},
      {4900, kScreenStaffRoll, 6, {"スタッフ", "原画", "音楽"}},
      {5200, kScreenStaffRoll, 11, {"左"}},
      {6000, kScreenStory, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    const nlohmann::json roll = Roll(shots.at(c.ms));
    EXPECT_EQ(roll["kind"], c.kind);
    EXPECT_EQ(roll["offset"], c.offset);
    EXPECT_EQ(roll["block"], c.block);
  }
  EXPECT_EQ(f().vars.V[3], 1);

  // Three lines centred both ways in the 400x400 window at (200, 200): rows 352 to 447.
  // (The page typed before the roll stays outside the window.)
  const Ink centred = BrightArea(shots.at(3500), 200, 200, 600, 600);
  EXPECT_GE(centred.top, 352);
  EXPECT_LT(centred.top, 352 + 32);
  EXPECT_LT(centred.bottom, 448);
  EXPECT_GE(centred.bottom, 448 - 32);
  EXPECT_NEAR(centred.left - 200, 600 - 1 - centred.right, 4);
  // After CENTER alone: left and top.
  const Ink corner = BrightArea(shots.at(5200), 200, 200, 600, 600);
  EXPECT_GE(corner.top, 200);
  EXPECT_LT(corner.bottom, 232);
  EXPECT_GE(corner.left, 200);
  EXPECT_LT(corner.right, 232);
}

TEST_F(Rolls, TheCloseQuestionHoldsTheRollUntilItIsAnswered) {
  struct Case {
    bool yes;
    bool closed;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.yes);
    Start({{"main", "@roll credits\n!V003=1\n"}, {"credits", kCredits}});
    engine_->platform.QueueClose(1500);
    engine_->platform.QueueAnswer(c.yes);
    engine_->RunUntil(4000);
    EXPECT_EQ(f().closed, c.closed);
    EXPECT_FALSE(f().roll.paused);
    if (c.closed) {
      // The roll's loop ended with the close instead of waiting out its WAIT.
      EXPECT_LT(engine_->platform.Now(), 2000u);
    } else {
      EXPECT_EQ(f().saved.screen_mode, kScreenStory);
      EXPECT_EQ(f().vars.V[3], 1);
    }
  }
}

TEST_F(Rolls, AClickEndsTheScrollingRollOnlyOnceTheGameWasCleared) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "行" + std::to_string(i) + "\n";
  struct Case {
    const char* cleared;
    bool click_ends;
  };
  // 40 lines rise 960 - 240 rows, one per 30 ms: about 22 s unless a click ends them.
  for (const Case& c : {Case{"", false}, Case{"!E999=1\n", true}}) {
    SCOPED_TRACE(c.cleared);
    Start({{"main", std::string(c.cleared) + "@sroll\n!V003=1\n"}, {"sroll", text + "}\n後\n"}});
    engine_->platform.QueueClick(1000, 400, 300);
    SnapshotAt(1500);
    engine_->RunUntil(25000);
    const auto shots = Snapshots();
    const nlohmann::json at1500 = Roll(shots.at(1500));
    EXPECT_EQ(f().vars.V[3], 1);
    if (c.click_ends) {
      EXPECT_EQ(at1500["kind"], kScreenStory);
    } else {
      EXPECT_EQ(at1500["kind"], kScreenScrollingRoll);
      EXPECT_GT(at1500["offset"].get<int>(), 30);
    }
    EXPECT_FALSE(f().guards.menu_lock);
  }
}

TEST_F(Rolls, AShortScrollingTextIsShownOnceWithoutScrolling) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "行\n";
  Start({{"main", "@sroll\n!V003=1\n"}, {"sroll", text + "}\n"}});
  engine_->RunUntil(200);
  EXPECT_EQ(f().vars.V[3], 1);
  EXPECT_EQ(f().saved.screen_mode, kScreenStory);
}

}  // namespace
}  // namespace tsumugi
