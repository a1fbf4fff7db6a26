// Voices played again from the reading records (a click on a voice mark of the backlog view,
// the first voice of a page the scene rewind shows) and stopped by the panic screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_variables.h"
#include "shell/input.h"
#include "sound_engine/sound_game.h"
#include "text/backlog.h"

namespace tsumugi {
namespace {

using testing::SoundGame;

// A voiced page, then a page of its own.
constexpr const char* kVoicedPages = "@cv V001\nあ\n\\\nい\n\\\n";

Picture VoiceMark() {
  Picture p(16, 24);
  std::fill(p.pixels.begin(), p.pixels.end(), 255);
  return p;
}

// Rows of 30 pixels from (40, 40); the voice marks' column is 16 pixels wide.
SoundGame VoicedGame() {
  const std::string config = std::string(testing::kTestConfig) +
                             "LOG_WINDOW:40,40,600,500\nLOG_PITCH:30\nLOG_LINES:10\n"
                             "LOG_FONTSIZE:12\n";
  return SoundGame(testing::Scripts{{"main", "\\\n"}, {"_config", config}},
                   {{"sys_bl_VR1", VoiceMark()}});
}

// Runs to the second page and lets the first voice end.
void ReachSecondPage(SoundGame& game) {
  game.engine.RunUntil(300);
  PBMouseDown(game.f(), MouseButton::kLeft, 700, 500);
  game.engine.RunFor(1500);
  ASSERT_EQ(game.f().backlog.saved.page_count, 2);
  ASSERT_FALSE(game.Playing(MixerChannel::kVoice));
}

TEST(HistoryVoices, AClickOnABacklogVoiceMarkPlaysItsVoiceExceptInTheTopRow) {
  struct Case {
    const char* name;
    std::vector<std::string> entries;
    int row;  // of the click
    bool plays;
  };
  const Case cases[] = {{"a mark in row 1", {"top", "@V001", "text"}, 1, true},
                        {"a mark in the top row", {"@V001", "text"}, 0, false},
                        {"a text row", {"top", "@V001", "text"}, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundGame game = VoicedGame();
    game.engine.RunUntil(300);
    TForm1& f = game.f();
    f.backlog.saved = BacklogSaved{};
    for (const std::string& entry : c.entries) {
      AppendBacklogText(f.backlog.saved, entry);
      BreakBacklogLine(f.backlog.saved);
    }
    f.vars.S[sys::kSavingAllowed] = 1;
    f.settings.WHEEL_MODE = 1;
    FormMouseWheel(f, 120);
    ASSERT_TRUE(f.backlog.open);
    PBMouseDown(f, MouseButton::kLeft, 45, 40 + 30 * c.row + 5);
    game.engine.platform.Sleep(60);
    EXPECT_EQ(game.Playing(MixerChannel::kVoice), c.plays);
  }
}

TEST(HistoryVoices, TheRewindPlaysTheFirstVoiceOfThePageItShows) {
  SoundGame game(kVoicedPages);
  ReachSecondPage(game);
  TForm1& f = game.f();
  f.vars.S[sys::kSavingAllowed] = 1;
  FormMouseWheel(f, 120);
  ASSERT_EQ(f.saved.screen_mode, kScreenRewind);
  game.engine.platform.Sleep(60);
  EXPECT_TRUE(game.Playing(MixerChannel::kVoice));
}

TEST(HistoryVoices, ThePanicScreenStopsTheVoice) {
  SoundGame game(kVoicedPages);
  game.engine.RunUntil(300);
  ASSERT_TRUE(game.Playing(MixerChannel::kVoice));
  game.f().settings.RC_MODE = 4;
  PBMouseDown(game.f(), MouseButton::kRight, 100, 100);
  ASSERT_TRUE(game.f().ui.panic);
  EXPECT_FALSE(game.Playing(MixerChannel::kVoice));
}

}  // namespace
}  // namespace tsumugi
