// What the script editor keeps in the developer settings: the search filters, stored, loaded
// back and deleted through its buttons, and its font size and window position, used when it
// opens and stored by "閉じる".

#include <gtest/gtest.h>

#include "devtools/editor_game.h"

namespace tsumugi {
namespace {

using testing::Crlf;
using testing::EditorGame;
using testing::Sjis;

// Name, eight match words, second word, operator, trim start and size.
const char* const kOldFilter = "古い,A,,,,,,,,X,0,50,200";

TEST(EditorFilters, StoreReplaceLoadDeleteAndCloseKeepThemInOrder) {
  EditorGame game;
  DeveloperSettings settings;
  settings.DBG_FILTER = {Sjis(kOldFilter)};
  game.Start(Crlf({"一行目\\"}), settings);
  const DialogModel& model = game.engine.form->devtools.editor.Model();
  const auto rows = [&] {
    std::vector<std::string> names;
    for (const auto& row : model.Find("FilterList")->rows) names.push_back(row[0]);
    return names;
  };
  game.Play(
      "100 menu Developer/Script Editor\n"
      "200 dialog tab 絵\n"
      "210 dialog text Match1 #立ち\n"
      "220 dialog text Match3 BG\n"
      "230 dialog text SecondWord 夜\n"
      "240 dialog set Operator 2\n"
      "250 dialog set TrimStart 80\n"
      "260 dialog set TrimSize 300\n"
      "300 dialog tab 設定\n"
      "310 dialog text FilterName 立ち絵\n"
      "320 dialog click →\n",
      400);
  EXPECT_EQ(rows(), (std::vector<std::string>{"古い", "立ち絵"}));

  // A double click loads every field back, the empty words too.
  game.Play("500 dialog double-click FilterList #1\n", 550);
  for (const auto& [id, text] : std::vector<std::pair<const char*, const char*>>{
           {"Match1", "A"}, {"Match3", ""}, {"SecondWord", "X"}, {"FilterName", "古い"}}) {
    EXPECT_EQ(model.Find(id)->text, text) << id;
  }
  EXPECT_EQ(model.Find("Operator")->value, 0);
  EXPECT_EQ(model.Find("TrimStart")->value, 50);
  EXPECT_EQ(model.Find("TrimSize")->value, 200);

  // The same name replaces its filter in place; Del drops the selected one.
  game.Play(
      "600 dialog tab 絵\n610 dialog text Match2 B\n620 dialog tab 設定\n"
      "630 dialog click →\n"
      "700 dialog select FilterList #2\n710 dialog click Del\n"
      "800 dialog tab スクリプト\n810 dialog click 閉じる\n",
      900);
  EXPECT_EQ(game.engine.platform.InputErrors(), 0);
  EXPECT_EQ(rows(), (std::vector<std::string>{"古い"}));
  const DeveloperSettings stored = ReadDeveloperSettings(game.engine.dir() / "config");
  EXPECT_EQ(stored.DBG_FILTER, (std::vector<std::string>{Sjis("古い,A,B,,,,,,,X,0,50,200")}))
      << "one filter left, and no key after it";

  // Opened again, the editor lists what it stored.
  game.Play("1000 menu Developer/Script Editor\n", 1100);
  EXPECT_EQ(rows(), (std::vector<std::string>{"古い"}));
}

TEST(EditorSettings, FontSizeAndPositionAreUsedOnOpeningAndStoredByClose) {
  struct Case {
    const char* name;
    std::optional<int> left, top;
  };
  for (const Case& c : std::vector<Case>{{"placed", 30, 40}, {"centred", {}, {}}}) {
    SCOPED_TRACE(c.name);
    EditorGame game;
    DeveloperSettings settings;
    settings.EDIT_FONTSIZE = 20;
    settings.WinLeft = c.left;
    settings.WinTop = c.top;
    game.Start(Crlf({"一行目\\"}), settings);
    const DialogModel& model = game.engine.form->devtools.editor.Model();
    game.Play("100 menu Developer/Script Editor\n", 150);
    EXPECT_EQ(model.Find("Memo1")->font_points, 20);
    EXPECT_EQ(model.Find("FontSize")->value, 20);
    EXPECT_EQ(model.left, c.left);
    EXPECT_EQ(model.top, c.top);
    // The box takes a new size at once.
    game.Play("200 dialog tab 設定\n210 dialog set FontSize 24\n", 250);
    EXPECT_EQ(model.Find("Memo1")->font_points, 24);
    game.Play("300 dialog tab スクリプト\n310 dialog click 閉じる\n", 350);
    EXPECT_EQ(game.engine.platform.InputErrors(), 0);
    const DeveloperSettings stored = ReadDeveloperSettings(game.engine.dir() / "config");
    EXPECT_EQ(stored.EDIT_FONTSIZE, 24);
    EXPECT_EQ(stored.WinLeft, c.left);
    EXPECT_EQ(stored.WinTop, c.top);
  }
}

}  // namespace
}  // namespace tsumugi
