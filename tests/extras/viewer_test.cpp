// The viewer played through the engine: pages and buttons, group unlocking, the percentage,
// the full view, music pages, replays and their return, and the bounds the view script can
// overstep. What the player sees is read from the state dump and the game screen.

#include "extras/viewer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/system_variables.h"
#include "shell/state_dump.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using nlohmann::json;
using testing::Bgr;
using testing::Engine;
using testing::Scripts;
using testing::SolidPicture;

constexpr Bgr kPage{10, 20, 30};
constexpr Bgr kLit{200, 210, 220};

// A picture whose right half is an opaque mask for its left half.
Picture MaskedPicture(int w, int h, Bgr colour) {
  Picture picture = SolidPicture(2 * w, h, colour);
  for (int y = 0; y < h; ++y) std::fill_n(picture.Row(y) + w * 3, w * 3, 255);
  return picture;
}

testing::Pictures ViewerPictures() {
  testing::Pictures p;
  p["PAGE"] = SolidPicture(800, 600, kPage);
  p["PAGEH"] = SolidPicture(800, 600, kLit);
  p["PAGE2"] = SolidPicture(800, 600, {1, 2, 3});
  p["LOCK"] = MaskedPicture(100, 100, {90, 90, 90});
  p["HALF"] = MaskedPicture(100, 100, {60, 60, 60});
  for (const char* name : {"A1", "A2", "A3", "B1"}) p[name] = SolidPicture(800, 600, {1, 1, 1});
  p["TALL"] = SolidPicture(800, 1000, {5, 5, 5});
  for (int y = 0; y < 1000; ++y) p["TALL"].Row(y)[0] = static_cast<std::uint8_t>(y / 4);
  return p;
}

// Slots 1..3 at the top, NEXT, PREV, EXIT at the bottom; tabs: page tab 1 targets page 5 (past
// the view), page tab 2 only on pages 2-4, view tab 2 (VIEW_2) and 1 (the view itself).
constexpr const char* kView =
    ":VIEW_0\n{\nM1:0,500,50,550\nM2:50,500,100,550\n}\n"
    ":VIEW_1\n{\nTYPE:0\nGRA:page,pageh\nPLATE:lock\nSET:2\nTHM_SIZE:100,100\n"
    "NEXT:0,560,100,600\nPREV:100,560,200,600\nEXIT:700,560,800,600\n"
    "P1:300,500,350,550,,,5\nP2:350,500,400,550,2,4\n1:0,0\n2:100,0\n3:200,0\n}\n"
    "{\n1:a1,a2,a3\n2:b1\n3:tall\n}\n{\nGRA:page2,pageh\n1:b1\n}\n"
    ":VIEW_5\n{\nTYPE:0\nGRA:page,pageh\nPLATE:lock\nPLATE2:half\nSET:1\nTHM_SIZE:100,100\n"
    "EXIT:700,560,800,600\n1:0,0\n}\n{\n1:a1,a2,a3\n}\n"
    ":VIEW_2\n{\nTYPE:1\nGRA:page,pageh\nSET:1\nTHM_SIZE:100,100\nMUSIC:4\n"
    "EXIT:700,560,800,600\nCAPTION:0,300,800,340\n1:0,0\n2:100,0\n3:200,0\n}\n"
    "{\n1:10,scene,思い出\n2:11,gone,消えた場面\n3:12,scene,まだ\n}\n"
    ":VIEW_3\n{\nTYPE:3\nGRA:page,pageh\nSET:1\nTHM_SIZE:100,100\nNEXT:0,560,100,600\n"
    "PREV:100,560,200,600\nEXIT:700,560,800,600\n1:0,0\n2:100,0\n}\n{\n}\n"
    ":VIEW_4\n{\nTYPE:2\nGRA:page,pageh\nSET:1\nTHM_SIZE:100,100\nEXIT:700,560,800,600\n"
    "1:0,0\n2:100,0\n}\n{\n2:track two\n}\n"
    ":2_VIEW_1\n{\nTYPE:0\nSET:1\nTHM_SIZE:100,100\n1:0,0\n}\n{\n1:c1\n}\n";

Scripts ViewerGame(const std::string& main, bool with_view = true) {
  Scripts scripts{{"main", main},
                  // The scene's own call overwrites the bottom of the call stack.
                  {"scene", "場面の文\\\n@call inner\n@end\n"},
                  {"inner", "@end\n"},
                  {"sub", "@viewer VIEW_2\nsubに戻った\\\n@end\n"}};
  if (with_view) scripts["view"] = kView;
  return scripts;
}

struct Viewing : Engine {
  explicit Viewing(const std::string& main, std::initializer_list<int> seen = {},
                   bool with_view = true, std::initializer_list<int> scene_flags = {})
      : Engine(ViewerGame(main, with_view), ViewerPictures()) {
    EXPECT_TRUE(Start().ok);
    form->settings.char_by_char = false;
    for (int n : seen) form->vars.picture_seen.Set(n);
    for (int n : scene_flags) form->vars.E.Set(n);
    RunFor(1000);
  }
  // Input lines at times after now, then the engine runs past the last one.
  void Play(const std::string& lines) {
    std::string timed;
    std::uint32_t at = platform.Now();
    std::size_t start = 0;
    while (start < lines.size()) {
      const std::size_t end = lines.find('\n', start);
      at += 200;
      timed += std::to_string(at) + " " + lines.substr(start, end - start) + "\n";
      start = end == std::string::npos ? lines.size() : end + 1;
    }
    std::string error;
    ASSERT_TRUE(platform.LoadInputText(timed, &error)) << error;
    RunUntil(at + 400);
  }
  json Dump() const { return json::parse(DumpState(*form, 0)); }
  json View() const { return Dump()["viewer"]; }
  Bgr Pixel(int x, int y) const {
    const std::uint8_t* p = form->PB.Row(y) + x * 3;
    return {p[0], p[1], p[2]};
  }
};

TEST(Viewer, OpensAPictureViewWithItsLocksAndCounts) {
  Viewing v("@viewer view_1\n開いた後\\\n", {1});  // A2 seen: its group unlocks whole
  const json dump = v.Dump();
  EXPECT_EQ(dump["screen_mode"], 6);
  EXPECT_EQ(dump["S"][0], 2);
  EXPECT_EQ(dump["menu"]["popup_saves"], false);
  EXPECT_EQ(dump["viewer"]["name"], "VIEW_1");
  EXPECT_EQ(dump["viewer"]["pages"], 2);
  EXPECT_EQ(dump["viewer"]["seen"], 3);
  EXPECT_EQ(dump["viewer"]["total"], 6);
  // Group unlocking without PLATE2 marks the group's other pictures seen for good.
  EXPECT_EQ(dump["picture_seen"], json({0, 1, 2}));
  EXPECT_EQ(v.Pixel(150, 50), (Bgr{89, 89, 89}));  // slot 2 under its plate (90 * 255 / 256)
  EXPECT_EQ(v.Pixel(50, 50), kPage);               // slot 1 shows the page itself
  v.Play("move 50 50");
  EXPECT_EQ(v.View()["hovered"], 1);
  EXPECT_EQ(v.Pixel(50, 50), kLit);
  v.Play("move 150 50");  // a locked slot is not hit; slot 1 fades back
  EXPECT_EQ(v.View()["hovered"], 0);
  EXPECT_EQ(v.Pixel(50, 50), kPage);
}

TEST(Viewer, ASecondGalleryCountsItsPicturesAfterTheFirst) {
  // VIEW_1 names six pictures, so the second gallery's first one is number 6.
  for (const auto& [seen, expected] : {std::pair{6, 1}, std::pair{0, 0}}) {
    Viewing v("@viewer 2_view_1\n\\\n", {seen});
    EXPECT_EQ(v.View()["seen"], expected) << seen;
    EXPECT_EQ(v.View()["total"], 1);
  }
}

TEST(Viewer, ButtonsAndTabsMoveThroughThePages) {
  struct Step {
    const char* input;
    int page;
    const char* name;
  };
  const Step steps[] = {
      {"click 50 580", 1, "VIEW_1"},   // NEXT
      {"click 50 580", 0, "VIEW_1"},   // NEXT wraps to page 0
      {"click 150 580", 1, "VIEW_1"},  // PREV wraps to the last page
      {"click 320 520", 1, "VIEW_1"},  // page tab 1 targets page 5: nothing happens
      {"click 370 520", 1, "VIEW_1"},  // page tab 2 is inert outside pages 2-4
      {"click 20 520", 1, "VIEW_1"},   // the tab of the view shown is inert
      {"click 70 520", 0, "VIEW_2"},   // view tab 2 opens VIEW_2
  };
  Viewing v("@viewer VIEW_1\n\\\n");
  for (const Step& step : steps) {
    SCOPED_TRACE(step.input);
    v.Play(step.input);
    EXPECT_EQ(v.View()["page"], step.page);
    EXPECT_EQ(v.View()["name"], step.name);
  }
}

TEST(Viewer, ExitGivesTheGameBackToTheScript) {
  Viewing v("@viewer VIEW_1\n戻った\\\n");
  v.Play("click 750 580");
  const json dump = v.Dump();
  EXPECT_EQ(dump["screen_mode"], 0);
  EXPECT_EQ(dump["S"][0], 1);
  EXPECT_EQ(dump["menu"]["popup_saves"], true);
  EXPECT_EQ(dump["viewer"]["name"], "");
  EXPECT_EQ(dump["text_page"][1], "  戻った");
}

TEST(Viewer, MissingViewsLeaveTheGameGoingOn) {
  struct Case {
    const char* name;
    const char* main;
    bool with_view;
    int mode;
  };
  const Case cases[] = {
      {"no view script", "@viewer VIEW_1\n続く\\\n", false, 0},
      {"no such section", "@viewer VIEW_9\n続く\\\n", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Viewing v(c.main, {}, c.with_view);
    const json dump = v.Dump();
    EXPECT_EQ(dump["screen_mode"], c.mode);
    EXPECT_EQ(dump["menu"]["popup_saves"], true);
    EXPECT_EQ(dump["text_page"][1], "  続く");
  }
}

TEST(Viewer, WithoutViewZeroAViewHasOnlyItsOwnTabs) {
  Engine engine(
      Scripts{{"main", "@viewer VIEW_1\n\\\n"},
              {"view", ":VIEW_1\n{\nSET:1\nM3:0,0,50,50\nEXIT:700,560,800,600\n}\n{\n}\n"}});
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(1000);
  EXPECT_EQ(engine.form->saved.screen_mode, kScreenViewer);
  EXPECT_EQ(ViewerHitTest(*engine.form, 10, 10), kHoverViewTab + 3);
  EXPECT_EQ(ViewerHitTest(*engine.form, 10, 100), 0);
}

TEST(Viewer, TheFullViewWalksTheSeenPicturesOfItsGroup) {
  // VIEW_5 has PLATE2: a partly seen group stays partly unlocked and skips what is unseen.
  Viewing v("@viewer VIEW_5\n\\\n", {0, 2});
  EXPECT_EQ(v.View()["seen"], 2);
  const char* expected[] = {"A1", "A3", "A1"};
  for (const char* picture : expected) {
    v.Play("click 50 50");
    EXPECT_EQ(v.View()["full_view"], true);
    EXPECT_EQ(v.View()["picture"], picture);
  }
  v.Play("click 50 50 middle");
  EXPECT_EQ(v.View()["full_view"], false);
  EXPECT_EQ(v.Pixel(50, 50), (Bgr{59, 59, 59}));  // the PLATE2 look
}

TEST(Viewer, AGroupWithNothingSeenEndsItsWalkAfterOnePass) {
  Viewing v("@viewer VIEW_5\n\\\n", {0});
  TForm1& f = *v.form;
  f.vars.picture_seen.Clear(0);
  f.viewer.full_slot = 1;
  f.viewer.full_view = true;
  ShowFullView(f);
  EXPECT_FALSE(f.viewer.full_view);
  EXPECT_FALSE(f.viewer.busy);
}

TEST(Viewer, ATallPictureShowsItsFootThenScrollsUpAndDown) {
  Viewing v("@viewer VIEW_1\n\\\n", {4});  // slot 3: TALL, 1000 rows
  struct Step {
    int first_row;  // the picture row at the top of the screen
    int scroll_state;
  };
  for (const Step step : {Step{400, 1}, Step{0, 2}, Step{400, 1}}) {
    v.Play("click 250 50");
    EXPECT_EQ(v.form->viewer.scroll_state, step.scroll_state);
    EXPECT_EQ(v.Pixel(0, 0)[0], step.first_row / 4);
  }
}

TEST(Viewer, ThePercentageIsDrawnInItsPlaces) {
  struct Case {
    int seen, total;
    std::array<int, 3> digits;  // -1: the place stays empty
  };
  const Case cases[] = {
      {0, 5, {-1, -1, 0}}, {5, 12, {-1, 4, 1}}, {5, 5, {1, 0, 0}}, {0, 0, {1, 0, 0}}};
  Viewing v("@viewer VIEW_1\n\\\n");
  TForm1& f = *v.form;
  // Digit d of the strip is a solid 8x4 colour d*20 with an opaque mask.
  f.viewer.digits = Picture(16, 40);
  for (int y = 0; y < 40; ++y) {
    std::fill_n(f.viewer.digits.Row(y), 24, static_cast<std::uint8_t>(y / 4 * 20));
    std::fill_n(f.viewer.digits.Row(y) + 24, 24, 255);
  }
  f.viewer.digit_w = 8;
  f.viewer.digit_h = 4;
  f.viewer.view.percent_x = 400;
  f.viewer.view.percent_y = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seen * 100 + c.total);
    f.viewer.seen = c.seen;
    f.viewer.total = c.total;
    DrawViewerPage(f);
    for (int place = 0; place < 3; ++place) {
      const int d = c.digits[static_cast<std::size_t>(place)];
      // An opaque mask gives the colour times 255/256.
      const auto level = static_cast<std::uint8_t>(d * 20 * 255 >> 8);
      const Bgr expected = d < 0 ? kPage : Bgr{level, level, level};
      EXPECT_EQ(v.Pixel(400 + place * 8 + 4, 302), expected) << place;
    }
  }
}

TEST(Viewer, MusicPagesPlayAndStop) {
  struct Step {
    const char* input;
    int track;
  };
  const Step player[] = {{"click 150 50", 2}, {"click 150 580", 0}, {"click 50 580", 2}};
  Viewing v("@viewer VIEW_3\n\\\n");
  EXPECT_EQ(v.View()["track"], 0);  // opening plays nothing
  for (const Step& step : player) {
    SCOPED_TRACE(step.input);
    v.Play(step.input);
    EXPECT_EQ(v.View()["track"], step.track);
  }
  Viewing numbered("@viewer VIEW_4\n\\\n");
  numbered.Play("click 50 50");  // slot 1 is not listed
  EXPECT_EQ(numbered.View()["track"], 0);
  numbered.Play("click 150 50");
  EXPECT_EQ(numbered.View()["track"], 2);
}

TEST(Viewer, ASceneReplaysAndTheViewerComesBackForTheCallerToGoOn) {
  Viewing v("@call sub\nmainに戻った\\\n", {}, true, {10, 11});
  ASSERT_EQ(v.View()["seen"], 2);

  v.Play("move 150 50\nclick 150 50");  // `gone` does not exist: the viewer stays
  EXPECT_EQ(v.Dump()["screen_mode"], 6);
  EXPECT_EQ(v.Dump()["replay_origin"], 0);

  v.Play("move 50 50\nclick 50 50");
  json dump = v.Dump();
  EXPECT_EQ(dump["screen_mode"], 0);
  EXPECT_EQ(dump["replay_origin"], 1);
  EXPECT_EQ(dump["script"], "SCENE");
  EXPECT_EQ(dump["call_stack"].size(), 0u);
  EXPECT_EQ(dump["menu"]["end_replay"], true);
  EXPECT_EQ(dump["text_page"][1], "  場面の文");

  v.Play("click 400 300");  // the scene's @end at depth 0 ends the replay
  dump = v.Dump();
  EXPECT_EQ(dump["screen_mode"], 6);
  EXPECT_EQ(dump["replay_origin"], 0);
  EXPECT_EQ(dump["menu"]["end_replay"], false);
  EXPECT_EQ(dump["S"][3], 4);  // the view's music again
  EXPECT_EQ(dump["viewer"]["name"], "VIEW_2");

  // The caller's call stack came back with its return offsets: sub goes on, then main.
  v.Play("click 750 580");
  EXPECT_EQ(v.Dump()["text_page"][1], "  subに戻った");
  v.Play("click 400 300");
  EXPECT_EQ(v.Dump()["script"], "main");
  EXPECT_EQ(v.Dump()["text_page"][1], "  mainに戻った");
}

TEST(Viewer, TheEndReplayMenuEndsAViewerReplay) {
  Viewing v("@viewer VIEW_2\n\\\n", {}, true, {10});
  v.Play("click 50 50");
  ASSERT_EQ(v.Dump()["replay_origin"], 1);
  v.Play("menu 終了/回想終了");
  EXPECT_EQ(v.Dump()["screen_mode"], 6);
  EXPECT_EQ(v.Dump()["replay_origin"], 0);
}

TEST(Viewer, CaptionsFollowThePointerOverScenes) {
  Viewing v("@viewer VIEW_2\n\\\n", {}, true, {10});
  const Picture before = v.form->PB;
  v.Play("move 50 50");
  EXPECT_NE(v.form->PB.pixels, before.pixels);
  v.Play("move 500 200");
  // Away from every slot the caption area is the page again.
  for (int x = 0; x < 800; x += 7) ASSERT_EQ(v.Pixel(x, 320), kPage) << x;
}

}  // namespace
}  // namespace tsumugi
