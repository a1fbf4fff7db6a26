/*
 * Runs a whole engine on a small game whose main script calls three scenes and then opens the
 * recollection screen, and drives that screen with timed input lines. The fixture's tests start
 * with the screen already open and its scenes unlocked by those calls; Play then moves the
 * engine's clock through the drags, clicks, menu choices or dialog answers before the form is
 * inspected. Slots hold catalogue numbers, so entries 2, 3 and 4 mean "one", "two" and "three"
 * throughout. The last tests follow the slots into kaiso.dat and back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/system_variables.h"
#include "extras/record_slots.h"
#include "platform/files.h"
#include "shell/questions.h"
#include "support/engine_harness.h"

namespace tsumugi {
namespace {

using testing::Engine;

// Catalogue numbers: 0 ":A", 1 "*H", 2 one, 3 two, 4 three (which has no replay script).
const testing::Scripts kGame = {
    {"main", "@call scene1\n@call scene2\n@call scene3\n@kaisou\nおかえり\\\n"},
    {"scene1", "@end\n"},
    {"scene2", "@end\n"},
    {"scene3", "@end\n"},
    {"sys_flashbak", ":SETTING\nA\n:A\n*H\none,SCENE1\ntwo,SCENE2\nthree,SCENE3\n:END\n"},
    {"k_scene1", "一\\\n@vend\n"},
    {"k_scene2", "二\\\n@call sub\n@end\n"},
    {"sub", "@end\n"},
};

// Where the screen's parts are: the grid's cells 3, 4 and 5 on its second row, a slot list
// row, the buttons.
constexpr const char* kOne = "60 177";
constexpr const char* kThree = "400 177";
constexpr const char* kPlay = "720 568";
constexpr const char* kRename = "460 573";
constexpr const char* kExit = "616 568";

class RecollectionTest : public ::testing::Test {
 protected:
  void SetUp() override { StartEngine(); }

  // Kept apart from SetUp so that tests looping over cases can call it again for a fresh engine.
  void StartEngine() {
    engine_ = std::make_unique<Engine>(kGame);
    ASSERT_TRUE(engine_->Start().ok);
    // Long enough for main to get through its three calls to @kaisou, which the next check
    // confirms.
    engine_->RunFor(500);
    ASSERT_EQ(f().saved.screen_mode, kScreenRecollection);
  }
  TForm1& f() { return *engine_->form; }
  Recollection& r() { return f().recollection; }

  // Plays input lines, one every 100 ms from now, then lets the engine settle.
  void Play(std::initializer_list<std::string> lines) {
    std::string text;
    // Input times are absolute, so they are counted from the current clock; this lets one test
    // call Play several times.
    std::uint32_t at = engine_->platform.Now() + 100;
    for (const std::string& line : lines) {
      text += std::to_string(at) + " " + line + "\n";
      at += 100;
    }
    std::string error;
    ASSERT_TRUE(engine_->platform.LoadInputText(text, &error)) << error;
    engine_->RunUntil(at + 400);
  }

  std::vector<int> Slot(int s) {
    const RecordSlot& slot = r().slots[static_cast<std::size_t>(s)];
    return {slot.entries.begin(), slot.entries.begin() + slot.Count()};
  }
  std::string Script() { return SjisToUtf8(f().script.saved.current_script_name); }

  std::unique_ptr<Engine> engine_;
};

TEST_F(RecollectionTest, ScenesLoadedInPlayAreUnlockedWithTheirHeading) {
  // Bit 1 is the heading, set along with the scenes; the label at 0 must stay clear.
  for (const int n : {1, 2, 3, 4}) EXPECT_TRUE(f().vars.recollection.Test(n)) << n;
  EXPECT_FALSE(f().vars.recollection.Test(0));
  EXPECT_EQ(r().grid.cells[3], 2);
  EXPECT_EQ(r().grid.cells[5], 4);
}

TEST_F(RecollectionTest, DraggingScenesIntoTheSlotAppendsInsertsAndMoves) {
  // A drag takes four lines. The presses at x 60, 230 and 400 pick up scenes 2, 3 and 4 from the
  // grid, while x 600 lies over the slot's list.
  Play({"move 60 177", "press 60 177", "move 600 200", "release 600 200"});
  EXPECT_EQ(Slot(0), (std::vector<int>{2}));
  // Dropped far below the last entry it goes right after it.
  Play({"move 230 177", "press 230 177", "move 600 400", "release 600 400"});
  EXPECT_EQ(Slot(0), (std::vector<int>{2, 3}));
  // Onto the first row: the others move down.
  Play({"move 400 177", "press 400 177", "move 600 160", "release 600 160"});
  EXPECT_EQ(Slot(0), (std::vector<int>{4, 2, 3}));
  // An entry dragged down one row within the list, and one dragged off it.
  Play({"move 600 162", "press 600 162", "move 600 190", "release 600 190"});
  EXPECT_EQ(Slot(0), (std::vector<int>{2, 4, 3}));
  // Entry 4 is on the second row by now, so this press picks it up, and the release off the list
  // removes it.
  Play({"move 600 175", "press 600 175", "move 200 400", "release 200 400"});
  EXPECT_EQ(Slot(0), (std::vector<int>{2, 3}));
  // A drop outside the list adds nothing; the slot buttons choose another slot.
  Play({"move 60 177", "press 60 177", "move 300 300", "release 300 300"});
  EXPECT_EQ(Slot(0), (std::vector<int>{2, 3}));
  Play({"move 250 530", "click 250 530"});
  EXPECT_EQ(r().slot, 4);
  EXPECT_EQ(SjisToUtf8(r().slots[4].name), "Record Slot 5");
  EXPECT_TRUE(Slot(4).empty());
}

TEST_F(RecollectionTest, ASlotPlaysItsScenesInTurnAndComesBackToTheScreen) {
  // Filled directly, without drags: "one" and then "two", whose replays are k_scene1 and k_scene2.
  r().slots[0].entries = {2, 3};
  Play({std::string("move ") + kPlay, std::string("click ") + kPlay});
  EXPECT_EQ(f().saved.screen_mode, kScreenStory);
  EXPECT_EQ(f().replay.origin, kReplayFromRecollection);
  EXPECT_EQ(Script(), "k_SCENE1");
  EXPECT_TRUE(f().ui.menu.next_scene_visible);
  EXPECT_TRUE(f().ui.menu.end_replay_visible);
  // The popup's save entries and the S variable go opposite ways: off and 1 during the replay, on
  // and 0 once back on the screen.
  EXPECT_FALSE(f().ui.menu.popup_saves_enabled);
  EXPECT_EQ(f().vars.S[sys::kSavingAllowed], 1);

  // The page's click reaches @vend: the second scene, the last one.
  Play({"click 400 300"});
  EXPECT_EQ(Script(), "k_SCENE2");
  EXPECT_EQ(r().position, 1);
  EXPECT_FALSE(f().ui.menu.next_scene_visible);
  EXPECT_TRUE(f().ui.menu.end_replay_visible);

  // Its @call returns into it, and its @end at depth 0 goes back to the screen.
  Play({"click 400 300"});
  EXPECT_EQ(f().saved.screen_mode, kScreenRecollection);
  EXPECT_EQ(f().replay.origin, 0);
  // The replay loaded other scripts over main, so the return has to load it again.
  EXPECT_EQ(Script(), "main");
  EXPECT_EQ(f().script.saved.call_depth, 0);
  EXPECT_EQ(f().vars.S[sys::kMusicRequested], 11);
  EXPECT_EQ(f().vars.S[sys::kSavingAllowed], 0);
  EXPECT_FALSE(f().ui.menu.end_replay_visible);
  EXPECT_TRUE(f().ui.menu.popup_saves_enabled);

  // The exit button: the script that opened the screen goes on after @kaisou.
  Play({std::string("move ") + kExit, std::string("click ") + kExit});
  EXPECT_EQ(f().saved.screen_mode, kScreenStory);
  engine_->RunFor(3000);
  std::string page;
  for (int row = 0; row < 5; ++row) page += engine_->Row(row);
  EXPECT_NE(page.find("おかえり"), std::string::npos) << page;
}

TEST_F(RecollectionTest, TheMenusGoToTheNextSceneOrBackToTheScreen) {
  r().slots[0].entries = {2, 3};
  Play({std::string("move ") + kPlay, std::string("click ") + kPlay, "menu 終了/次シーンへ"});
  EXPECT_EQ(Script(), "k_SCENE2");
  Play({"menu 終了/回想終了"});
  EXPECT_EQ(f().saved.screen_mode, kScreenRecollection);
  EXPECT_EQ(Script(), "main");
  EXPECT_EQ(f().replay.origin, 0);
}

TEST_F(RecollectionTest, ADoubleClickReplaysOneSceneAndAMissingReplayStaysOnTheScreen) {
  const struct {
    const char* at;
    int mode;
    const char* script;
  } cases[] = {
      {kOne, kScreenStory, "k_SCENE1"}, {kThree, kScreenRecollection, "main"},  // no k_scene3
  };
  for (const auto& c : cases) {
    StartEngine();
    // Two clicks 100 ms apart on one spot make the double click.
    Play({std::string("move ") + c.at, std::string("click ") + c.at, std::string("click ") + c.at});
    EXPECT_EQ(f().saved.screen_mode, c.mode) << c.at;
    EXPECT_EQ(Script(), c.script) << c.at;
    // Hidden in both cases: a single scene has no successor, and the other replay never started.
    EXPECT_FALSE(f().ui.menu.next_scene_visible) << c.at;
  }
}

TEST_F(RecollectionTest, GoingBackToTheTitleFromAReplayLeavesNoScreenBehind) {
  r().slots[0].entries = {2};
  Play({std::string("move ") + kPlay, std::string("click ") + kPlay});
  ASSERT_EQ(f().replay.origin, kReplayFromRecollection);
  ReturnToTitle(f());
  // An origin left set would let a later @end at depth 0 be taken for the end of a replay.
  EXPECT_EQ(f().replay.origin, 0);
  EXPECT_FALSE(r().open);
  EXPECT_FALSE(r().looks);
}

TEST_F(RecollectionTest, TheRenamePromptKeepsTwelveFullWidthCharacters) {
  // Thirteen two-byte characters are cut to twelve, cancelling keeps the default name, and a short
  // mixed name passes whole.
  const struct {
    const char* typed;
    const char* button;
    const char* name;
  } cases[] = {
      {"あいうえおかきくけこさしす", "OK", "あいうえおかきくけこさし"},
      {"x", "キャンセル", "Record Slot 1"},
      {"a朝", "OK", "a朝"},
  };
  for (const auto& c : cases) {
    StartEngine();
    Play({std::string("move ") + kRename, std::string("click ") + kRename,
          std::string("dialog text Edit1 ") + c.typed, std::string("dialog click ") + c.button});
    EXPECT_EQ(SjisToUtf8(r().slots[0].name), c.name) << c.typed;
    // In the cancel case the unchanged name alone would not prove that the prompt appeared.
    ASSERT_FALSE(f().platform.DialogLog().empty());
    EXPECT_EQ(f().platform.DialogLog().back().caption, "回想スロット");
  }
}

TEST_F(RecollectionTest, SlotsAreKeptInKaisoDatForTheNextRun) {
  Play({"move 60 177", "press 60 177", "move 600 200", "release 600 200",
        std::string("move ") + kExit, std::string("click ") + kExit});
  const auto file = ReadWholeFile(engine_->dir() / "kaiso.dat");
  ASSERT_TRUE(file);
  ASSERT_EQ(file->size(), kRecollectionFileSize);
  // The first byte of the file is the low byte of slot 0's first entry, here scene 2.
  EXPECT_EQ((*file)[0], 2);

  // A second form on the same directories stands for the next run: it must get the slots and
  // unlock bits from the files.
  HeadlessPlatform platform;
  EngineOptions options;
  options.game_dir = engine_->dir();
  options.config_dir = engine_->dir() / "config";
  TForm1 second(platform, options);
  ASSERT_TRUE(FormCreate(second).ok);
  EXPECT_EQ(second.recollection.slots[0].entries[0], 2);
  EXPECT_EQ(SjisToUtf8(second.recollection.slots[0].name), "Record Slot 1");
  EXPECT_TRUE(second.vars.recollection.Test(2));
}

TEST(RecollectionFile, AKaisoDatOfTheWrongSizeGivesEmptySlots) {
  Engine engine(kGame);
  std::vector<std::uint8_t> file(kRecollectionFileSize - 1, 0);
  file[0] = 2;  // slot 1 would hold scene "one"
  std::ofstream(engine.dir() / "kaiso.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  ASSERT_TRUE(engine.Start().ok);
  // Scene 2 is valid in this catalogue, so only the size, one byte short, can have emptied the
  // slot.
  EXPECT_EQ(engine.form->recollection.slots[0].entries[0], 0);
}

}  // namespace
}  // namespace tsumugi
