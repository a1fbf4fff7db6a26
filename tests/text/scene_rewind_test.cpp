// The scene rewind over a recorded history: how deep it goes, which entry it shows, and the
// live page it returns to.

#include "text/scene_rewind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/system_variables.h"
#include "image/picture_loader.h"
#include "platform/encoding.h"
#include "shell/input.h"
#include "support/engine_harness.h"
#include "support/picture_fixtures.h"
#include "text/backlog.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::Bgr;
using testing::Engine;
using testing::PixelAt;

constexpr int kOlder = 120;  // the wheel turned away from the player
constexpr int kNewer = -120;

Bgr ColourOf(const std::string& background) {
  // The conversion result is dereferenced directly, so `background` must name a solid colour. The
  // value holds blue above green above red, which is why the shift by 16 fills the first byte of
  // the blue-green-red triple.
  const std::uint32_t c = *SolidColourOf(background);
  return {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
          static_cast<std::uint8_t>(c)};
}

// Background of recorded page n: a colour of its own.
std::string PageBackground(int n) {
  const char* digits = "0123456789ABCDEF";
  // The low hex digit of n comes first, so neighbouring pages differ at once: page 58 gives
  // "SA38". Names repeat after 256 pages, and the closing 8 keeps them all apart from the live
  // page's "S0F0".
  return std::string("S") + digits[n % 16] + digits[(n / 16) % 16] + "8";
}

bool ShowsYellowText(const Picture& p) {
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const Bgr c = PixelAt(p, x, y);
      // Yellow is low blue with high green and red. Limits instead of an exact value let a
      // slightly blended glyph pixel count, and one such pixel is enough.
      if (c[0] < 40 && c[1] > 220 && c[2] > 220) return true;
    }
  }
  return false;
}

class SceneRewindTest : public ::testing::Test {
 protected:
  // `pages` pages recorded, page n with its own background, its number as text and a sprite
  // layout of n; the live page has a background, layout and text of its own.
  void Record(int pages, int provisional = 0) {
    // Each call builds a new engine, so a table case inherits no rewind state from the case before
    // it. References taken from f() before this call must not be used after it.
    engine_ = std::make_unique<Engine>(testing::Scripts{{"main", "\\\n"}});
    ASSERT_TRUE(engine_->Start().ok);
    TForm1& f = *engine_->form;
    f.vars.S[sys::kSavingAllowed] = 1;
    BacklogSaved& log = f.backlog.saved;
    for (int n = 0; n < pages + provisional; ++n) {
      // The history is a ring. With 60 pages and the 50 entries the depth test counts on, pages 50
      // to 59 overwrite slots 0 to 9, and page 10 becomes the oldest one left.
      HistoryEntry& e = log.history[n % kHistoryEntries];
      e.picture = PageBackground(n) + ",";
      // The page number doubles as the layout value, so kSpriteCentres later tells which page's
      // layout is in force.
      e.sprite_centres[0] = n;
      const std::string text = *Utf8ToSjis("ページ" + std::to_string(n));
      std::copy(text.begin(), text.end(), e.chars[1].begin());
      e.novel = n % 2 == 1;
    }
    // Provisional records are written to the ring but left out of page_count; the variable below
    // announces them. With 3 pages and 1 provisional record, entry 3 is the page shown and the
    // first step back reaches entry 2.
    log.page_count = pages;
    f.vars.S[sys::kRewindProvisional] = provisional;
    f.layers.saved.background_name = "S0F0";
    SetLive(f);
  }
  static void SetLive(TForm1& f) {
    // No recorded page has this layout value, as the page numbers used here stay below 60.
    f.vars.S[sys::kSpriteCentres] = 321;
    f.vars.S[sys::kNovelMode] = 0;
    f.text.speaker_colour = 0x123456;
    f.screens.display = testing::SolidPicture(800, 600, {1, 2, 3});
  }
  TForm1& f() { return *engine_->form; }
  std::unique_ptr<Engine> engine_;
};

TEST_F(SceneRewindTest, StepsWithinFiftyPagesAndTheOldestRecordedOne) {
  struct Step {
    int wheel;  // 0 opens the rewind with the wheel in story mode
    int depth;  // 0: back in the game
    int entry;
  };
  struct Case {
    const char* name;
    int pages;
    int provisional;
    std::vector<Step> steps;
  };
  // The newest record, page 59, is the page already shown and counts as depth 1, so the first step
  // lands on depth 2: page 58 in slot 8. Depth 50 is page 10 in slot 10, where a further step
  // stays.
  std::vector<Step> deep = {{kOlder, 2, 58 % 50}};
  for (int depth = 3; depth <= 50; ++depth) deep.push_back({kOlder, depth, (60 - depth) % 50});
  deep.push_back({kOlder, 50, 10});
  deep.push_back({kNewer, 49, 11});
  const Case cases[] = {
      {"three pages",
       3,
       0,
       {{kOlder, 2, 1}, {kOlder, 3, 0}, {kOlder, 3, 0}, {kNewer, 2, 1}, {kNewer, 0, -1}}},
      {"a provisional record of the page shown",
       3,
       1,
       {{kOlder, 2, 2}, {kOlder, 3, 1}, {kOlder, 4, 0}, {kOlder, 4, 0}, {kNewer, 3, 1}}},
      {"sixty pages keep the fifty newest", 60, 0, deep},
      {"one page does not rewind", 1, 0, {{kOlder, 0, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record(c.pages, c.provisional);
    for (const Step& s : c.steps) {
      FormMouseWheel(f(), s.wheel);
      ASSERT_EQ(f().backlog.rewind.depth, s.depth);
      EXPECT_EQ(f().backlog.rewind.entry, s.entry);
      EXPECT_EQ(f().saved.screen_mode, s.depth == 0 ? kScreenStory : kScreenRewind);
      EXPECT_EQ(f().guards.menu_lock, s.depth != 0);
      // A closed rewind has entry -1, which must not be used as an index into the history.
      if (s.depth != 0) {
        const std::string& picture = f().backlog.saved.history[s.entry].picture;
        EXPECT_EQ(PixelAt(f().screens.scene, 5, 5), ColourOf(picture.substr(0, 4)));
      }
    }
  }
}

TEST_F(SceneRewindTest, NeedsSavingAllowed) {
  Record(5);
  // This has to follow Record, which sets the flag. Five pages are enough to rewind, so the flag
  // alone keeps story mode.
  f().vars.S[sys::kSavingAllowed] = 0;
  FormMouseWheel(f(), kOlder);
  EXPECT_EQ(f().saved.screen_mode, kScreenStory);
}

TEST_F(SceneRewindTest, AnOldPageShowsItsPicturesLayoutsAndNovelFlagWithItsTextInYellow) {
  Record(4);
  // Of entries 0 to 3, the last is the page shown, so the first key press opens entry 2, an even
  // page without the novel flag. The second reaches entry 1, which has it.
  FormKeyDown(f(), key::kLeft);
  ASSERT_EQ(f().backlog.rewind.entry, 2);
  EXPECT_EQ(f().vars.S[sys::kSpriteCentres], 2);
  EXPECT_FALSE(IsNovelMode(f()));
  EXPECT_TRUE(ShowsYellowText(f().screens.display));
  EXPECT_EQ(PixelAt(f().PB, 5, 5), ColourOf(PageBackground(2)));
  FormKeyDown(f(), key::kLeft);
  EXPECT_TRUE(IsNovelMode(f()));
  EXPECT_EQ(f().vars.S[sys::kSpriteCentres], 1);
  FormKeyDown(f(), key::kRight);
  EXPECT_EQ(f().backlog.rewind.entry, 2);
}

TEST_F(SceneRewindTest, TheEndRestoresTheLivePageAsTheRewindFoundIt) {
  // The live page changed its background and layout after the newest record, as a page does
  // while it is typed.
  struct Case {
    const char* name;
    std::vector<int> wheel;
    // An empty initialiser stands for "no click", which relies on kRight not being the enumerator
    // with value zero.
    MouseButton end;
  };
  // Both cases go to depth 3 first. The right click leaves from there in one go, while the wheel
  // passes depth 2 and then closes, since depth 1 is the live page itself.
  const Case cases[] = {{"a right click", {kOlder, kOlder}, MouseButton::kRight},
                        {"the wheel past the newest", {kOlder, kOlder, kNewer, kNewer}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Record(4);
    for (int delta : c.wheel) FormMouseWheel(f(), delta);
    if (c.end == MouseButton::kRight) PBMouseDown(f(), MouseButton::kRight, 10, 10);
    EXPECT_EQ(f().saved.screen_mode, kScreenStory);
    EXPECT_EQ(f().vars.S[sys::kSpriteCentres], 321);
    EXPECT_EQ(f().layers.saved.background_name, "S0F0");
    EXPECT_FALSE(IsNovelMode(f()));
    EXPECT_EQ(f().text.speaker_colour, 0x123456);
    EXPECT_FALSE(f().guards.menu_lock);
    // The display held the plain colour from SetLive before the rewind, so this colour shows that
    // the screen is composed again from the restored background name, not put back from a copy.
    EXPECT_EQ(PixelAt(f().screens.display, 5, 5), ColourOf("S0F0"));
    EXPECT_FALSE(ShowsYellowText(f().screens.display));
  }
}

}  // namespace
}  // namespace tsumugi
