// The day counter drawn with the window panel: only on the story screen, while S4 asks for it,
// outside novel mode and replays, and only when its day's picture exists.

#include "text/day_counter.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/system_variables.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::PixelAt;

constexpr Bgr kDay{0, 0, 250};

TEST(DayCounter, DrawnWithThePanelOnlyWhereItBelongs) {
  const Picture day = testing::StackedPicture(40, 20, kDay);
  struct Case {
    const char* name;
    std::function<void(TForm1&)> setup;
    bool drawn;
  };
  const Case cases[] = {
      {"asked for", [](TForm1&) {}, true},
      {"S4 off", [](TForm1& f) { f.vars.S[sys::kDayCounter] = 0; }, false},
      {"a day without a picture", [](TForm1& f) { f.vars.S[sys::kDayNumber] = 2; }, false},
      {"novel mode", [](TForm1& f) { f.vars.S[sys::kNovelMode] = 1; }, false},
      {"a replayed scene", [](TForm1& f) { f.replay.origin = 1; }, false},
      {"another screen", [](TForm1& f) { f.saved.screen_mode = kScreenRewind; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Engine engine(testing::Scripts{{"main", "あ\\\n"}}, {{"day01", day}});
    ASSERT_TRUE(engine.Start().ok);
    engine.RunUntil(500);
    TForm1& f = *engine.form;
    ASSERT_TRUE(f.text.saved.shown);
    f.vars.S[sys::kDayCounter] = 1;
    f.vars.S[sys::kDayNumber] = 1;
    c.setup(f);
    RecomposeScreen(f);
    EXPECT_EQ(PixelAt(f.screens.display, 20, 20) == testing::Drawn(kDay), c.drawn);
  }
}

}  // namespace
}  // namespace tsumugi
