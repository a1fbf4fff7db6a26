// The gallery's picture list and the scene list: set by play, kept in save0.dat for the next
// run.

#include <gtest/gtest.h>

#include "script/unlock_lists.h"
#include "shell/shutdown.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"

namespace tsumugi {
namespace {

using testing::Engine;
using testing::Scripts;

// VIEW_1 has two pages: cg_a and cg_b form one group, while cg_c and cg_d stand alone. A VIEW_2
// line holds a flag number, a script name and a caption; its second line names no script.
constexpr const char* kView =
    ":VIEW_1\n{\nTYPE:0\nSET:2\n}\n{\n1:cg_a,cg_b\n2:cg_c\n}\n{\n1:cg_d\n}\n"
    ":VIEW_2\n{\nTYPE:1\nSET:1\n}\n{\n1:5,scene1,最初\n2:6,,空\n3:7,scene2,次\n}\n";

Scripts Game(const std::string& main) {
  return {{"view", kView}, {"main", main}, {"scene1", "@end\n"}, {"scene2", "@end\n"}};
}

testing::Pictures SmallPictures() {
  testing::Pictures pictures;
  // The keys are upper case, as in the picture list, although the scripts write the names in lower
  // case.
  for (const char* name : {"CG_A", "CG_B", "CG_C", "CG_D"}) pictures[name] = Picture(16, 8);
  return pictures;
}

TEST(UnlockLists, StartUpListsTheGalleryAndTheScenes) {
  Engine engine(Game("\\\n"));
  ASSERT_TRUE(engine.Start().ok);
  const UnlockLists& lists = engine.form->unlocks;
  EXPECT_EQ(lists.pictures, (std::vector<std::string>{"CG_A", "CG_B", "CG_C", "CG_D"}));
  // There is no second gallery here, so its offset is simply the number of pictures in the first,
  // 4.
  EXPECT_EQ(lists.second_gallery_offset, 4);
  EXPECT_EQ(lists.scenes, (std::vector<std::string>{"SCENE1", "SCENE2"}));
  // Flags run parallel to the scenes: SCENE1 has 5 and SCENE2 has 7. Flag 6 is left out along with
  // its nameless scene.
  EXPECT_EQ(lists.scene_flags, (std::vector<int>{5, 7}));
}

TEST(UnlockLists, WithoutAViewScriptNothingIsListed) {
  Engine engine(Scripts{{"main", "@bg cg_a\n\\\n"}});
  ASSERT_TRUE(engine.Start().ok);
  EXPECT_TRUE(engine.form->unlocks.pictures.empty());
  EXPECT_TRUE(engine.form->unlocks.scenes.empty());
}

// A second run of the same game folder.
struct SecondRun {
  explicit SecondRun(const std::filesystem::path& dir) {
    EngineOptions options;
    options.game_dir = dir;
    options.config_dir = dir / "config";
    form = std::make_unique<TForm1>(platform, options);
    EXPECT_TRUE(FormCreate(*form).ok);
  }
  // Declared before the form, which is built on it, so that it is destroyed after the form.
  HeadlessPlatform platform;
  std::unique_ptr<TForm1> form;
};

TEST(UnlockLists, PlaySetsTheBitsAndTheNextRunFindsThem) {
  Engine engine(Game("@bg cg_b\n@bg other\n@call scene1\n\\\n"), SmallPictures());
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(3000);
  TForm1& f = *engine.form;
  // A bit's number is the picture's place in the list: cg_a is 0 and cg_b is 1. For scenes it is
  // the flag from the view script.
  EXPECT_TRUE(f.vars.picture_seen.Test(1));   // cg_b
  EXPECT_FALSE(f.vars.picture_seen.Test(0));  // cg_a of the same group, not shown
  EXPECT_TRUE(f.vars.E.Test(5));              // scene1 was loaded
  EXPECT_FALSE(f.vars.E.Test(7));
  f.exit_request = true;
  CloseMainWindow(f);

  SecondRun next(engine.dir());
  EXPECT_TRUE(next.form->vars.picture_seen.Test(1));
  EXPECT_TRUE(next.form->vars.E.Test(5));
  EXPECT_FALSE(next.form->vars.picture_seen.Test(0));
}

TEST(UnlockLists, CgfullMarksEveryListedPictureAndWritesThemAtOnce) {
  Engine engine(Game("@cgfull\n\\\n"));
  ASSERT_TRUE(engine.Start().ok);
  engine.RunFor(2000);
  // Written by the command itself: a run that never shuts down cleanly keeps them.
  SecondRun next(engine.dir());
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(next.form->vars.picture_seen.Test(n)) << n;
  // The list has four pictures, numbered 0 to 3, so the command must stop before bit 4.
  EXPECT_FALSE(next.form->vars.picture_seen.Test(4));
}

}  // namespace
}  // namespace tsumugi
