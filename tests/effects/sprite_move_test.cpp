// @sprmv: sprites moved from their layout places in 30 ms frames, the cut, INIT.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "support/effect_fixture.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

int CentreAt(const HeadlessSnapshot& shot, int layout) {
  return nlohmann::json::parse(shot.state_json)["S"][sys::kSpriteCentres + layout];
}

TEST(SpriteMove, OneSpriteMovesToItsTargetOverItsFrames) {
  Engine engine(Scripts{{"main", "@sprmv B01,100,40,20\n!V001=1\n"}});
  // From 20 ms: frame 10 at 320 ms is half way from 400 to 100; the end at 620 ms. A snapshot
  // is taken when the loop next processes messages, after it drew the frame then due.
  const auto shots = testing::RunWithSnapshots(engine, "305 snapshot a\n700 snapshot b\n", 1000);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(CentreAt(shots[0], 0), 250);
  EXPECT_EQ(nlohmann::json::parse(shots[0].state_json)["V"][1], 0);
  EXPECT_EQ(CentreAt(shots[1], 0), 100);
  const TForm1& f = *engine.form;
  EXPECT_EQ(f.vars.S[sys::kSpriteTops], 40);
  EXPECT_EQ(f.layers.saved.sprite_state.substr(0, 3), "B01");
  EXPECT_EQ(f.vars.S[sys::kCutShort], 0);
  EXPECT_TRUE(f.screens.display.pixels == f.screens.scene.pixels);
}

TEST(SpriteMove, GroupsMoveTheLayoutOfTheirCountAndZeroFramesStayPut) {
  Engine engine(Scripts{{"main", "@sprmv B01,10,0,4,B02,900,5,0\n!V001=1\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunUntil(1000);
  const TForm1& f = *engine.form;
  EXPECT_EQ(f.vars.V[1], 1);
  // Two sprites use layouts 1 and 2 (250 and 550).
  EXPECT_EQ(f.vars.S[sys::kSpriteCentres + 1], 10);
  EXPECT_EQ(f.vars.S[sys::kSpriteCentres + 2], 550);
  EXPECT_EQ(f.vars.S[sys::kSpriteTops + 2], 0);
}

TEST(SpriteMove, AClickEndsTheMoveAtItsTargetAndSetsS019) {
  Engine engine(Scripts{{"main", "@sprmv B01,100,0,100\n!V001=1\n"}});
  const auto shots = testing::RunWithSnapshots(engine, "100 click 5 5\n300 snapshot a\n", 1000);
  ASSERT_EQ(shots.size(), 1u);
  const auto state = nlohmann::json::parse(shots[0].state_json);
  EXPECT_EQ(state["V"][1], 1);
  EXPECT_EQ(state["S"][sys::kCutShort], 1);
  EXPECT_EQ(CentreAt(shots[0], 0), 100);
}

TEST(SpriteMove, MalformedCommandsAndInit) {
  struct Case {
    const char* args;
    int centre0;  // S080 afterwards
  };
  const std::vector<Case> cases = {
      {"B01,100,0", 400},
      // No layout exists for five sprites.
      {"B01,1,0,0,B02,1,0,0,B03,1,0,0,B04,1,0,0,B05,1,0,0", 400},
      {"B01,123,0,0", 400},
      {"init", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    Engine engine(Scripts{{"main", std::string("!S080=7\n@sprmv ") + c.args + "\n!V001=1\n"}});
    ASSERT_TRUE(engine.Start().ok);
    engine.RunUntil(500);
    EXPECT_EQ(engine.form->vars.V[1], 1);
    EXPECT_EQ(engine.form->vars.S[sys::kSpriteCentres], std::string(c.args) == "init" ? 400 : 7);
  }
}

}  // namespace
}  // namespace tsumugi
