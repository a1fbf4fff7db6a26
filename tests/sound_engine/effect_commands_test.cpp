// The effect commands' own rules on top of the channels: effect categories, the cut while
// skipping, and the level variants of looping effects.

#include <gtest/gtest.h>

#include "script/sound_commands.h"
#include "sound_game.h"

namespace tsumugi {
namespace {

using testing::SoundGame;

struct EffectCase {
  const char* what;
  // Takes the argument text as a writable buffer, the way the script commands receive it.
  int (*command)(TForm1&, char*);
  const char* name;
  void (*configure)(TForm1&);
  MixerChannel channel;
  bool plays;
  const char* loop_name;  // the looping effect remembered afterwards
};

// The digit after SEH is the category and the index into SE: SEH2X needs SE[2], SEH4LOOP2A1 needs
// SE[4]. A level is added to the last digit of a looping name, so level 2 turns A1 into A3, and
// the raised name is the one remembered. Skipping drops single effects unless EFX_CUT is 0, but it
// leaves loops alone.
TEST(EffectCommands, CategoriesSkippingAndLevelsDecideWhatPlays) {
  const EffectCase cases[] = {
      {"category 1 on while 2 is off", CmdSe, "SEH1X", [](TForm1& f) { f.settings.SE[2] = 0; },
       MixerChannel::kEffect, true, ""},
      {"category 2 off", CmdSe, "SEH2X", [](TForm1& f) { f.settings.SE[2] = 0; },
       MixerChannel::kEffect, false, ""},
      {"cut while skipping", CmdSe, "SE01", [](TForm1& f) { f.script.skip_mode = 1; },
       MixerChannel::kEffect, false, ""},
      {"kept while skipping", CmdSe, "SE01",
       [](TForm1& f) {
         f.script.skip_mode = 1;
         f.settings.EFX_CUT = 0;
       },
       MixerChannel::kEffect, true, ""},
      {"loops are not cut while skipping", CmdSeloop, "sel01",
       [](TForm1& f) { f.script.skip_mode = 1; }, MixerChannel::kLoopEffect, true, "SEL01"},
      {"level 0 keeps the variant", CmdSeloop, "SEH4LOOP2A1", [](TForm1&) {},
       MixerChannel::kLoopEffect, true, "SEH4LOOP2A1"},
      {"level 2 raises it by two", CmdSeloop, "SEH4LOOP2A1",
       [](TForm1& f) { f.settings.SE_LVL[1] = 2; }, MixerChannel::kLoopEffect, true, "SEH4LOOP2A3"},
      {"category 4 off", CmdSeloop, "SEH4LOOP2A1", [](TForm1& f) { f.settings.SE[4] = 0; },
       MixerChannel::kLoopEffect, false, ""},
  };
  for (const EffectCase& c : cases) {
    SCOPED_TRACE(c.what);
    SoundGame game("\\\n");
    game.engine.RunFor(100);
    TForm1& f = game.f();
    c.configure(f);
    // A copy of its own, because the command wants writable text and the name in the table is
    // constant.
    std::string args = c.name;
    c.command(f, args.data());
    EXPECT_EQ(game.Playing(c.channel), c.plays);
    // Checked in every case, so a single effect or a loop that was refused must leave the name
    // empty.
    EXPECT_EQ(f.sound.saved.loop_effect, c.loop_name);
  }
}

}  // namespace
}  // namespace tsumugi
