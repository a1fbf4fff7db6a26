#pragma once
// A small dialog with a control of every kind, for the tests of the dialog model and of the
// platforms that show it.

#include <string>
#include <vector>

#include "platform/dialog_model.h"

namespace tsumugi::testing {

// A save dialog in small: a slot list, a name box, a picture, a page of options behind a tab,
// and buttons
// whose callbacks write down what reached them. "Button1" refuses without a name.
class TestDialog {
 public:
  TestDialog() {
    model.caption = "セーブ";
    DialogControl options{.id = "Page1", .kind = ControlKind::kGroup, .caption = "設定"};
    options.children = {
        {.id = "RadioGroup1", .kind = ControlKind::kRadioGroup, .items = {"遅い", "普通", "速い"}},
        {.id = "CheckBox1", .kind = ControlKind::kCheckBox, .caption = "既読スキップ"},
        {.id = "TrackBar4", .kind = ControlKind::kSlider, .value = 50, .min = 0, .max = 100},
        {.id = "SpinEdit1", .kind = ControlKind::kSpinBox, .value = 3, .min = 1, .max = 5},
        {.id = "ComboBox1", .kind = ControlKind::kDropDown, .items = {"ゴシック", "明朝"}},
    };
    DialogControl slots{.id = "Page0", .kind = ControlKind::kGroup, .caption = "スロット"};
    slots.children = {
        {.id = "ListView1",
         .kind = ControlKind::kList,
         .value = -1,
         .columns = {"番号", "日付"},
         .rows = {{"01", "2000/01/01"}, {"02", ""}, {"03", "2000/01/03"}}},
        {.id = "Edit1", .kind = ControlKind::kEdit, .caption = "名前"},
        {.id = "Image1", .kind = ControlKind::kImage, .image = {2, 1, {0, 0, 255, 255, 0, 0}}},
    };
    DialogControl tabs{.id = "PageControl1", .kind = ControlKind::kTabs};
    tabs.children = {slots, options};
    model.controls = {
        tabs,
        {.id = "Button1", .kind = ControlKind::kButton, .caption = "保存", .closes_with = 1},
        {.id = "Button2", .kind = ControlKind::kButton, .caption = "削除", .enabled = false},
        {.id = "Button3",
         .kind = ControlKind::kButton,
         .caption = "キャンセル",
         .closes_with = kDialogCancelled},
    };
    model.default_button = "Button1";
    model.cancel_button = "Button3";
    model.on_change = [this](DialogModel&, DialogControl& c) {
      heard.push_back("change " + c.id + " " + (c.text.empty() ? std::to_string(c.value) : c.text));
    };
    model.on_click = [this](DialogModel& m, DialogControl& c) {
      heard.push_back("click " + c.id);
      if (c.id == "Button1" && m.Find("Edit1")->text.empty()) m.Refuse("名前がありません");
    };
    model.on_close = [this](DialogModel&, int result) {
      heard.push_back("close " + std::to_string(result));
    };
  }
  // The callbacks point here.
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  std::string Apply(DialogAction::Kind kind, std::string target, std::string argument = {}) {
    return model.Apply({kind, std::move(target), std::move(argument)});
  }

  DialogModel model;
  std::vector<std::string> heard;
};

}  // namespace tsumugi::testing
