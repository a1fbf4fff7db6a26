/*
 * Checks that a key can be found by its name or by its SDL key code, and that both ways lead to
 * the same virtual key and character. The first two tests cover names alone, accepted and refused;
 * the last takes the SDL code out of a name's result and looks that up again.
 */
#include "platform/key_names.h"

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace tsumugi {
namespace {

// A key name and what it must map to; character is 0 for keys that type nothing, such as Ctrl or
// the arrows.
struct NamedKey {
  const char* name;
  int virtual_key;
  char character;
};

TEST(KeyNamesTest, FindsKeysByNameIgnoringCase) {
  // Several names may share one key: both Ctrl keys and plain "Ctrl" give kControl. Function keys
  // are numbered in a row from kF1, so F12 is kF1 + 11. "Z" and "a" alike give an upper-case code
  // and a lower-case character.
  const NamedKey cases[] = {
      {"Return", key::kReturn, '\r'},
      {"return", key::kReturn, '\r'},
      {"Enter", key::kReturn, '\r'},
      {"Keypad Enter", key::kReturn, '\r'},
      {"Space", key::kSpace, ' '},
      {"Escape", key::kEscape, 27},
      {"esc", key::kEscape, 27},
      {"Tab", key::kTab, 9},
      {"BackSpace", key::kBackspace, 8},
      {"Left Ctrl", key::kControl, 0},
      {"RIGHT CTRL", key::kControl, 0},
      {"Ctrl", key::kControl, 0},
      {"Left Shift", key::kShift, 0},
      {"Right Shift", key::kShift, 0},
      {"Left Alt", key::kAlt, 0},
      {"Up", key::kUp, 0},
      {"Down", key::kDown, 0},
      {"Left", key::kLeft, 0},
      {"Right", key::kRight, 0},
      {"PageDown", key::kPageDown, 0},
      {"F1", key::kF1, 0},
      {"f12", key::kF1 + 11, 0},
      {"a", 'A', 'a'},
      {"Z", 'Z', 'z'},
      {"0", '0', '0'},
      {"9", '9', '9'},
  };
  for (const NamedKey& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<KeyInfo> info = FindKeyByName(c.name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->virtual_key, c.virtual_key);
    EXPECT_EQ(info->character, c.character);
  }
}

TEST(KeyNamesTest, UnknownNamesAreRefused) {
  // Only whole names count: "Return " fails for its trailing space and "LeftCtrl" for the missing
  // one.
  for (const char* name : {"", "F13", "Hyper", "Ctrl+Z", "#", "Return ", "aa", "LeftCtrl"}) {
    EXPECT_FALSE(FindKeyByName(name)) << name;
  }
}

TEST(KeyNamesTest, SdlKeycodesMapToTheSameKeysAsTheirNames) {
  // The window maps SDL key codes, scripts name keys; both must land on the same numbers.
  for (const char* name :
       {"Return",     "Escape",    "Backspace", "Tab",   "Space", "Left Ctrl", "Right Ctrl",
        "Left Shift", "Right Alt", "Up",        "Right", "Home",  "Delete",    "F1",
        "F7",         "F12",       "a",         "m",     "z",     "0",         "5"}) {
    SCOPED_TRACE(name);
    const std::optional<KeyInfo> by_name = FindKeyByName(name);
    ASSERT_TRUE(by_name);
    // The code comes from the name's own entry, so no SDL constants are repeated here.
    const std::optional<KeyInfo> by_code = FindKeyBySdlKeycode(by_name->sdl_keycode);
    ASSERT_TRUE(by_code);
    EXPECT_EQ(by_code->virtual_key, by_name->virtual_key);
    EXPECT_EQ(by_code->character, by_name->character);
  }
  // Printable keys' SDL codes are their unshifted characters.
  EXPECT_EQ(FindKeyBySdlKeycode('q')->virtual_key, 'Q');
  EXPECT_FALSE(FindKeyBySdlKeycode('Q'));  // no SDL key has an upper-case code
  EXPECT_FALSE(FindKeyBySdlKeycode(0));
}

}  // namespace
}  // namespace tsumugi
