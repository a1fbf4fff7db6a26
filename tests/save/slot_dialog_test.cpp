// The save/load dialog's model over a store of slots in memory.

#include "save/slot_dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;

struct MemorySlots {
  std::map<int, SlotHeader> slots;
  std::vector<std::string> calls;

  // The leading `true` marks the slot as used. A slot never put here has no map entry, and the
  // header callback then answers with a default SlotHeader, which the dialog lists as an empty
  // slot.
  void Put(int slot, std::string date, std::string detail, std::string comment) {
    slots[slot] = {true, std::move(date), std::move(detail), std::move(comment)};
  }
  // The four callbacks are given by position: read a header, read a picture, write a comment,
  // remove a slot. Changing their order here would hand the dialog the wrong operation.
  SlotFiles Files() {
    return {
        [this](int slot) {
          const auto found = slots.find(slot);
          return found == slots.end() ? SlotHeader{} : found->second;
        },
        // A one-pixel picture whose blue is the slot number.
        [](int slot) {
          // The first byte is the blue one, which lets a test tell whose picture is shown by
          // reading `bgr[0]`. The highest slot used is 99, so the cast to a byte loses nothing.
          return DialogImage{1, 1, {static_cast<std::uint8_t>(slot), 0, 0}};
        },
        [this](int slot, std::string_view comment) {
          calls.push_back("comment " + std::to_string(slot) + " " + std::string(comment));
          // `operator[]` would create an entry for a slot that has none. The dialog keeps its
          // comment button disabled on empty slots, so the tests reach this only for used ones.
          slots[slot].comment = comment;
        },
        [this](int slot) {
          calls.push_back("remove " + std::to_string(slot));
          slots.erase(slot);
        },
    };
  }
};

// Gives each test the same three used slots: 2, 3 with an empty comment, and 99, which only the
// load list shows. Tests hold their dialogs as locals, so those are gone before `store` is
// destroyed.
class SlotDialogTest : public ::testing::Test {
 protected:
  SlotDialogTest() {
    store.Put(2, "2026/01/02 03:04:05", " 森の入口", "はじめ");
    store.Put(3, "2025/12/31 23:59:59", " 湖", "");
    store.Put(99, "2026/02/01 10:00:00", " 城", "Quick Save");
  }
  // `row` counts from zero, so row 2 is slot 03. It plays the part of the row remembered from an
  // earlier dialog.
  std::unique_ptr<SlotDialog> Open(SlotDirection direction, int row = 0) {
    return std::make_unique<SlotDialog>(direction, store.Files(), row);
  }
  // Sends one user action to the dialog's model. An empty result means the action was accepted;
  // otherwise it is a message, such as the one for a disabled button.
  static std::string Apply(SlotDialog& d, Kind kind, std::string target, std::string arg = {}) {
    return d.Model().Apply({kind, std::move(target), std::move(arg)});
  }
  // Dereferences the lookup without a check, so `id` must name a control that the dialog has.
  static const DialogControl& Control(const SlotDialog& d, const char* id) {
    return *d.Model().Find(id);
  }
  // `value` is the index of the selected row, not a slot number. If nothing were selected and it
  // were -1, the cast would make it huge and `at` would throw instead of reading outside the list.
  static std::vector<std::string> SelectedRow(const SlotDialog& d) {
    const DialogControl& list = Control(d, "ListView1");
    return list.rows.at(static_cast<std::size_t>(list.value));
  }

  MemorySlots store;
};

TEST_F(SlotDialogTest, SavingLists98SlotsAndLoadingAddsTheQuickSaveSlot) {
  const auto save = Open(SlotDirection::kSave);
  const auto load = Open(SlotDirection::kLoad);
  EXPECT_EQ(save->Model().caption, "セーブ");
  EXPECT_EQ(Control(*save, "Label1").caption, "セーブ");
  EXPECT_EQ(Control(*save, "Button1").caption, "セーブ");
  EXPECT_EQ(Control(*load, "Button1").caption, "ロード");
  const DialogControl& saves = Control(*save, "ListView1");
  const DialogControl& loads = Control(*load, "ListView1");
  EXPECT_EQ(saves.columns,
            (std::vector<std::string>{"スロット", "更新日時", "詳細", "ユーザーコメント"}));
  ASSERT_EQ(saves.rows.size(), 98u);
  ASSERT_EQ(loads.rows.size(), 99u);
  // Slot 1 was never put in the store. Its row shows the placeholder text with its leading blank,
  // and single blanks instead of empty strings in the last two columns.
  EXPECT_EQ(saves.rows[0], (std::vector<std::string>{"01", " 未登録", " ", " "}));
  EXPECT_EQ(saves.rows[1],
            (std::vector<std::string>{"02", "2026/01/02 03:04:05", " 森の入口", "はじめ"}));
  // Row index and slot number differ by one: row 97 is slot 98, the last that can be saved to by
  // hand.
  EXPECT_EQ(saves.rows[97][0], "98");
  EXPECT_EQ(loads.rows[98],
            (std::vector<std::string>{"99", "2026/02/01 10:00:00", " 城", "Quick Save"}));
}

TEST_F(SlotDialogTest, TheRememberedRowIsSelectedAndTheBoxesFollowTheSelection) {
  struct Case {
    SlotDirection direction;
    int remembered;
    std::string slot;  // selected
    std::string comment;
    bool comment_enabled;
    int thumbnail_blue;  // -1: no picture
  };
  const Case cases[] = {
      {SlotDirection::kSave, 1, "02", "はじめ", true, 2},
      {SlotDirection::kSave, 0, "01", "", false, -1},
      // The quick-save row remembered from loading is past the last row of saving.
      {SlotDirection::kSave, 98, "98", "", false, -1},
      {SlotDirection::kLoad, 98, "99", "Quick Save", true, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    const auto d = Open(c.direction, c.remembered);
    EXPECT_EQ(SelectedRow(*d)[0], c.slot);
    EXPECT_EQ(Control(*d, "Edit1").text, c.comment);
    EXPECT_EQ(Control(*d, "Button3").enabled, c.comment_enabled);
    const DialogImage& image = Control(*d, "Image1").image;
    // An empty slot must clear the picture and not keep the previous one, so an empty byte list is
    // mapped to -1, a value no byte can have.
    EXPECT_EQ(image.bgr.empty() ? -1 : image.bgr[0], c.thumbnail_blue);
  }
  const auto d = Open(SlotDirection::kLoad, 0);
  // A row is selected by the text of its first column, not by its index: "03" is row 2, as the
  // next check shows.
  ASSERT_EQ(Apply(*d, Kind::kSelect, "ListView1", "03"), "");
  EXPECT_EQ(d->RememberedRow(), 2);
  EXPECT_EQ(Control(*d, "Image1").image.bgr[0], 3);
  // The key moves the selection from row 2 to row 3. That is slot 04, which is empty, so the
  // picture of slot 03 has to disappear.
  ASSERT_EQ(Apply(*d, Kind::kKey, {}, "Down"), "");
  EXPECT_EQ(d->RememberedRow(), 3);
  EXPECT_TRUE(Control(*d, "Image1").image.bgr.empty());
}

TEST_F(SlotDialogTest, EnterDoubleClickOrTheButtonChooseASlotAndLoadingRefusesAnEmptyOne) {
  // `open` tells a refused choice from a cancelled one: both leave `chosen` empty, but only the
  // refusal keeps the dialog on screen.
  struct Case {
    const char* name;
    SlotDirection direction;
    std::vector<DialogAction> actions;
    std::optional<int> chosen;
    bool open;
  };
  const Case cases[] = {
      {"Enter saves to an empty slot",
       SlotDirection::kSave,
       {{Kind::kSelect, "ListView1", "05"}, {Kind::kKey, {}, "Return"}},
       5,
       false},
      {"a double click saves over a used one",
       SlotDirection::kSave,
       {{Kind::kDoubleClick, "ListView1", "02"}},
       2,
       false},
      {"the button loads", SlotDirection::kLoad, {{Kind::kClick, "ロード"}}, 99, false},
      {"an empty slot does not load",
       SlotDirection::kLoad,
       {{Kind::kDoubleClick, "ListView1", "04"}, {Kind::kClick, "Button1"}},
       std::nullopt,
       true},
      {"Escape closes", SlotDirection::kLoad, {{Kind::kKey, {}, "Escape"}}, std::nullopt, false},
      {"so does the close button", SlotDirection::kSave, {{Kind::kClick, "閉じる"}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 98 is slot 99 when loading, which is why the plain button click chooses 99 without
    // selecting anything first. When saving, the same row is brought back to slot 98.
    const auto d = Open(c.direction, 98);
    // Even the refused loads return an empty string: the model accepts the action, and the refusal
    // shows only in the two checks after the loop.
    for (const DialogAction& action : c.actions) EXPECT_EQ(d->Model().Apply(action), "");
    EXPECT_EQ(d->ChosenSlot(), c.chosen);
    EXPECT_EQ(d->Model().IsOpen(), c.open);
  }
}

TEST_F(SlotDialogTest, ACommentIsCutToFifteenFullWidthCharactersAndShownInItsRow) {
  const auto d = Open(SlotDirection::kSave, 2);
  // Sixteen full-width characters take 32 bytes in Shift-JIS. The cut keeps 30 bytes, so the
  // sixteenth character goes.
  ASSERT_EQ(Apply(*d, Kind::kText, "Edit1", "あいうえおかきくけこさしすせそた"), "");
  ASSERT_EQ(Apply(*d, Kind::kClick, "Button3"), "");
  EXPECT_EQ(Control(*d, "Edit1").text, "あいうえおかきくけこさしすせそ");
  // The store gets the comment already cut, and gets it once. The box and the row must show that
  // same text, or the list would differ from what was written.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"comment 3 あいうえおかきくけこさしすせそ"}));
  EXPECT_EQ(SelectedRow(*d)[3], "あいうえおかきくけこさしすせそ");
  // A half-width letter first leaves room for 14 whole full-width characters, not a half.
  ASSERT_EQ(Apply(*d, Kind::kText, "Edit1", "aあいうえおかきくけこさしすせそ"), "");
  // The letter takes one byte and fourteen full-width characters take 28, which makes 29. A
  // fifteenth would end at byte 31, so byte 30 stays unused.
  EXPECT_EQ(d->Comment(), "aあいうえおかきくけこさしすせ");
  // A character without a Shift-JIS form ends the comment.
  ASSERT_EQ(Apply(*d, Kind::kText, "Edit1", "あ😀い"), "");
  EXPECT_EQ(d->Comment(), "あ");
  // An empty slot has no file to take a comment.
  ASSERT_EQ(Apply(*d, Kind::kSelect, "ListView1", "04"), "");
  EXPECT_EQ(Apply(*d, Kind::kClick, "Button3"), "'Button3' is disabled");
}

TEST_F(SlotDialogTest, DeleteEmptiesTheSlotAndItsRowWithoutAsking) {
  const auto d = Open(SlotDirection::kLoad, 1);
  ASSERT_EQ(Apply(*d, Kind::kClick, "削除"), "");
  EXPECT_EQ(store.calls, (std::vector<std::string>{"remove 2"}));
  // The row stays in the list with its number and takes the look of a never-used slot. Removing
  // the row instead would shift the slots below it.
  EXPECT_EQ(SelectedRow(*d), (std::vector<std::string>{"02", " 未登録", " ", " "}));
  EXPECT_EQ(Control(*d, "Edit1").text, "");
  EXPECT_FALSE(Control(*d, "Button3").enabled);
  EXPECT_TRUE(Control(*d, "Image1").image.bgr.empty());
  EXPECT_TRUE(d->Model().IsOpen());
}

TEST_F(SlotDialogTest, SortedRowsStillChooseTheSlotOfTheRowSelected) {
  const auto d = Open(SlotDirection::kLoad, 2);  // slot 03
  // The first sort puts the column in ascending order and the second reverses it, which brings the
  // newest dates to the top.
  ASSERT_EQ(Apply(*d, Kind::kSort, "ListView1", "更新日時"), "");
  ASSERT_EQ(Apply(*d, Kind::kSort, "ListView1", "更新日時"), "");
  const DialogControl& list = Control(*d, "ListView1");
  // Newest first, the empty slots last.
  EXPECT_EQ(list.rows[0][0], "99");
  EXPECT_EQ(list.rows[1][0], "02");
  EXPECT_EQ(list.rows[2][0], "03");
  // The selection belongs to the slot and not to the position: slot 03 is still the selected one,
  // now as the third newest.
  EXPECT_EQ(list.value, 2);
  ASSERT_EQ(Apply(*d, Kind::kKey, {}, "Up"), "");
  ASSERT_EQ(Apply(*d, Kind::kKey, {}, "Return"), "");
  // Up moves to row 1 of the sorted list, which holds slot 02. The chosen number must come from
  // that row's own slot, not from its place in the list.
  EXPECT_EQ(d->ChosenSlot(), 2);
}

}  // namespace
}  // namespace tsumugi
