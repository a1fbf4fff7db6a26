/*
 * Builds the tabbed settings dialog and puts each player change into effect at once. Build lays
 * out the pages and fills the controls from the store, falling back to the working settings or the
 * host. Later changes arrive in Changed, which finds the control's id in the binding tables,
 * writes the stored form, updates the working copy and calls the host where something must react.
 * Clicked serves the sample and reset buttons. Ids tie it together: an id in a table must match
 * one made by the page builders, and the position of a radio item is its value.
 */
#include "settings/settings_dialog.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/encoding.h"

namespace tsumugi {
namespace {

// Zero-based index into the tab pages, so 1 is TabSheet2.
constexpr int kSoundTab = 1;    // the page shown first
constexpr int kBarWidth = 320;  // room for the caption beside each bar

// The screen mode, graphics mode and text speed are only written: ApplyChangedSettings reads
// them back once the dialog has closed.
struct ReadBack {
  const char* id;
  const char* name;
  // A function rather than a member pointer, because Delay has no member of its own and is
  // computed as the inverse of char_by_char. Build uses the result only when the store has no
  // value.
  int (*working)(const Settings&);
};

constexpr std::array<ReadBack, 3> kReadBacks = {{
    {"RadioGroup6", "SMode", [](const Settings& s) { return s.SMode; }},
    {"RadioGroup4", "GMode", [](const Settings& s) { return s.GMode; }},
    {"RadioGroup5", "Delay", [](const Settings& s) { return s.char_by_char ? 0 : 1; }},
}};

// A control that writes one integer value and sets its working copy; `offset` is added to the
// control's value to give the stored one.
struct Binding {
  const char* id;
  const char* name;
  // Pointer to the member that Build reads as its fallback and Changed assigns; it always holds
  // the stored form, offset included.
  int Settings::*field;
  // True when a change alters how text or its window looks; Changed then sets text_look_changed_.
  bool text_look;
  int offset;
};

// WINDOW_SCALE is the one entry with an offset: radio items count from 0 but the scales from 1, so
// item 2 stands for scale 3. The radio groups with offset 0 store the item's position as it is.
constexpr std::array<Binding, 21> kBindings = {{
    {"RadioGroup1", "RC_MODE", &Settings::RC_MODE, false, 0},
    {"RadioGroup2", "WHEEL_MODE", &Settings::WHEEL_MODE, false, 0},
    {"RadioGroup3", "CS_SWAP", &Settings::CS_SWAP, false, 0},
    {"CheckBox1", "Seen", &Settings::Seen, false, 0},
    {"CheckBox2", "BreakonSelect", &Settings::BreakonSelect, false, 0},
    {"CheckBox6", "MemorySaveMode", &Settings::MemorySaveMode, false, 0},
    {"CheckBox15", "EFX_CUT", &Settings::EFX_CUT, false, 0},
    {"CheckBox17", "CONFIG_MODE", &Settings::CONFIG_MODE, false, 0},
    {"RadioGroup11", "WINDOW_SCALE", &Settings::WINDOW_SCALE, false, 1},
    {"RadioGroup12", "SMOOTH_SCALING", &Settings::SMOOTH_SCALING, false, 0},
    {"CheckBox13", "BGM_ENA", &Settings::BGM_ENA, false, 0},
    {"CheckBox3", "CV1", &Settings::CV1, false, 0},
    {"CheckBox4", "CV2", &Settings::CV2, false, 0},
    {"CheckBox14", "SE_ENA", &Settings::SE_ENA, false, 0},
    {"CheckBox12", "CV_THROUGH", &Settings::CV_THROUGH, false, 0},
    {"CheckBox5", "FONTBold", &Settings::FONTBold, true, 0},
    {"CSpinEdit1", "FONTSIZE", &Settings::FONTSIZE, true, 0},
    {"RadioGroup7", "FONTAA", &Settings::FONTAA, true, 0},
    {"TrackBar5", "TXBG_R", &Settings::TXBG_R, true, 0},
    {"TrackBar6", "TXBG_G", &Settings::TXBG_G, true, 0},
    {"TrackBar7", "TXBG_B", &Settings::TXBG_B, true, 0},
}};

// The opacities sit beside the colour bars but are no colour of the swatch.
constexpr std::array<Binding, 2> kOpacityBindings = {{
    {"TrackBar8", "TXBG_A", &Settings::TXBG_A, true, 0},
    {"TrackBar9", "TXBG_A2", &Settings::TXBG_A2, true, 0},
}};

// Voice, effect and music bars: Vol1..Vol3.
struct VolumeBar {
  const char* id;
  const char* name;
  // Holds a DirectSound volume while the bar and the store use the slider scale, which is why
  // these bars are not ordinary Bindings.
  int Settings::*field;
};
constexpr std::array<VolumeBar, 3> kVolumeBars = {{
    {"TrackBar2", "Vol1", &Settings::Vol1},
    {"TrackBar3", "Vol2", &Settings::Vol2},
    {"TrackBar4", "Vol3", &Settings::Vol3},
}};

// The position in this array is the effect number: the first box is SE0 in the store and in
// Settings::SE, although its caption counts from 1.
constexpr std::array<const char*, 5> kEffectChecks = {"CheckBox7", "CheckBox8", "CheckBox9",
                                                      "CheckBox10", "CheckBox11"};
// Group n belongs to setting variable kFirstPresetVariable + n, so the first one is stored as
// GV06.
constexpr std::array<const char*, kPresets> kPresetGroups = {"RadioGroup8", "RadioGroup9",
                                                             "RadioGroup10"};

// The order of items is part of the stored format, as the chosen position is what gets written.
// Inserting an item in the middle would change the meaning of values already saved.
DialogControl Radio(std::string id, std::string caption, std::vector<std::string> items) {
  return {.id = std::move(id),
          .kind = ControlKind::kRadioGroup,
          .caption = std::move(caption),
          .items = std::move(items)};
}

DialogControl Check(std::string id, std::string caption) {
  return {.id = std::move(id), .kind = ControlKind::kCheckBox, .caption = std::move(caption)};
}

// The limits also bound what Show may put into the bar, so a stored value outside them appears at
// the nearest end.
DialogControl Slider(std::string id, std::string caption, int min, int max) {
  return {.id = std::move(id),
          .kind = ControlKind::kSlider,
          .caption = std::move(caption),
          .min = min,
          .max = max};
}

DialogControl Label(std::string id, std::string caption) {
  return {.id = std::move(id), .kind = ControlKind::kLabel, .caption = std::move(caption)};
}

// Serves for both the tab pages and the framed groups inside them, since both are plain groups
// with children.
DialogControl Page(std::string id, std::string caption, std::vector<DialogControl> children) {
  return {.id = std::move(id),
          .kind = ControlKind::kGroup,
          .caption = std::move(caption),
          .children = std::move(children)};
}

// Groups and checks that fit side by side share a row, so that the page needs no scrolling.
std::vector<DialogControl> SystemPage() {
  std::vector<DialogControl> page = {
      Radio("RadioGroup6", "スクリーンモード", {"ウィンドウ", "全画面"}),
      Radio("RadioGroup4", "グラフィック表示", {"通常", "高速"}),
      Radio("RadioGroup5", "文字表示速度", {"通常", "高速"}),
      Radio("RadioGroup11", "ウィンドウの大きさ",
            {"ウィンドウ 1x", "ウィンドウ 2x", "ウィンドウ 3x"}),
      Radio("RadioGroup12", "拡大の方法", {"くっきり", "なめらか"}),
      Radio("RadioGroup1", "右クリック割り当て",
            {"メニュー", "枠消し", "スキップ", "オート", "パニック"}),
      Radio("RadioGroup2", "ホイール割り当て", {"シーン巻き戻し", "バックログ"}),
      Radio("RadioGroup3", "Ctrl Shift",
            {"Ctrl-スキップ Shift-オート", "Ctrl-オート Shift-スキップ"}),
      Check("CheckBox1", "未読でスキップ等を止める"),
      Check("CheckBox2", "選択時にスキップ等を解除"),
      Check("CheckBox15", "スキップ時、揺らし等を抑制"),
      Check("CheckBox17", "簡易設定を使わない"),
      Check("CheckBox6", "メモリ使用を節約する（推奨しません）")};
  // Marks by id the controls that continue the row of the one before them. The flag says nothing
  // about which neighbour is meant, so reordering the page above means revisiting this list.
  for (const char* beside : {"RadioGroup4", "RadioGroup5", "CheckBox2", "CheckBox17"}) {
    for (DialogControl& control : page)
      control.same_line = control.same_line || control.id == beside;
  }
  return page;
}

std::vector<DialogControl> SoundPage() {
  DialogControl outputs = Page("GroupBox1", "音声出力",
                               {Check("CheckBox13", "BGM"), Check("CheckBox3", "ボイス"),
                                Check("CheckBox4", "男声"), Check("CheckBox14", "効果音")});
  // Starts at 1 so that the first check opens the row and the others follow it.
  for (std::size_t i = 1; i < outputs.children.size(); ++i) outputs.children[i].same_line = true;
  DialogControl voice_test{.id = "Button1", .kind = ControlKind::kButton, .caption = "ボイス"};
  voice_test.same_line = true;
  DialogControl effects{
      .id = "GroupBox2", .kind = ControlKind::kGroup, .caption = "効果音詳細設定"};
  for (std::size_t i = 0; i < kEffectChecks.size(); ++i) {
    DialogControl check = Check(kEffectChecks[i], "効果音 " + std::to_string(i + 1));
    check.same_line = i > 0;
    effects.children.push_back(std::move(check));
  }
  // This order is relied on by index in the return below: 0 is the overall volume, 1 music, 2
  // voice and 3 effects.
  std::vector<DialogControl> bars = {
      Slider("TrackBar1", "全体音量", kMinStoredVolume, 0),
      Slider("TrackBar4", "BGM", kMinStoredVolume, 0),
      Slider("TrackBar2", "##voice", kMinStoredVolume, 0),
      Slider("TrackBar3", "効果音等", kMinStoredVolume, 0),
  };
  for (DialogControl& bar : bars) bar.width = kBarWidth;
  // The test button comes directly after bars[2] because its same_line flag places it beside the
  // preceding control, the voice bar.
  return {outputs,    bars[0], bars[1], bars[2],
          voice_test, bars[3], effects, Check("CheckBox12", "クリックで音声再生を止めない")};
}

std::vector<DialogControl> TextPage(std::vector<std::string> font_items) {
  DialogControl fonts{.id = "ComboBox1",
                      .kind = ControlKind::kDropDown,
                      .caption = "フォント指定(※)",
                      .items = std::move(font_items),
                      .width = kBarWidth};
  DialogControl size{.id = "CSpinEdit1",
                     .kind = ControlKind::kSpinBox,
                     .caption = "フォントサイズ",
                     .min = kMinFontSize,
                     .max = kMaxFontSize,
                     .width = 110};
  DialogControl bold = Check("CheckBox5", "太字");
  bold.same_line = true;
  DialogControl background{
      .id = "GroupBox3", .kind = ControlKind::kGroup, .caption = "テキスト背景"};
  background.children = {Slider("TrackBar5", "R", 0, 255), Slider("TrackBar6", "G", 0, 255),
                         Slider("TrackBar7", "B", 0, 255), Slider("TrackBar8", "透過", 0, 255)};
  // Runs before the swatch and the reset button join the group, so the bar width reaches only the
  // four sliders.
  for (DialogControl& bar : background.children) bar.width = kBarWidth;
  DialogControl swatch{.id = "Image1", .kind = ControlKind::kSwatch, .width = 48, .height = 48};
  DialogControl reset{.id = "Button3", .kind = ControlKind::kButton, .caption = "Default"};
  reset.same_line = true;
  background.children.push_back(swatch);
  background.children.push_back(reset);
  // Starts hidden, but its slider exists all the same, so Build can fill it by id like the others.
  DialogControl novel{.id = "GroupBox4",
                      .kind = ControlKind::kGroup,
                      .caption = "ノベルモード透過",
                      .children = {Slider("TrackBar9", "##novel", 0, 255)},
                      .visible = false};
  return {fonts,
          size,
          bold,
          Radio("RadioGroup7", "フォント描画方法", {"アンチ処理あり（※）", "アンチ処理なし"}),
          background,
          novel,
          Label("StaticText1", "※. 問題が生ずる場合、readme.txt をご確認ください。")};
}

std::vector<DialogControl> CreditsPage() {
  return {Label("Label8", "本製品は以下の技術及び著作物を利用しております"),
          Label("Label7", "Ogg Vorbis: Copyright (c) Xiph.Org Foundation")};
}

std::vector<DialogControl> PresetPage() {
  std::vector<DialogControl> groups;
  for (int n = 0; n < kPresets; ++n) {
    // The items give values 0 to 2: show the choice, always the upper one, always the lower one.
    groups.push_back(Radio(kPresetGroups[static_cast<std::size_t>(n)],
                           "選択肢 " + std::to_string(n + 1),
                           {"選択肢を表示", "常に上を選ぶ", "常に下を選ぶ"}));
  }
  return groups;
}

// The value a control shows, within what it can show.
void Show(DialogModel& model, std::string_view id, int value) {
  DialogControl* control = model.Find(id);
  if (control == nullptr) return;
  int low = control->min;
  int high = control->max;
  if (control->kind == ControlKind::kCheckBox) {
    low = 0;
    high = 1;
  } else if (control->kind == ControlKind::kRadioGroup) {
    low = 0;
    high = static_cast<int>(control->items.size()) - 1;
  }
  control->value = std::clamp(value, low, high);
}

}  // namespace

std::vector<std::string> OfferedFontNames(const std::vector<std::string>& families) {
  std::vector<std::string> offered;
  for (const std::string& family : families) {
    // On Windows a leading '@' marks the variant of a font meant for vertical text.
    if (family.empty() || family.starts_with('@')) continue;
    // The settings keep the name in Shift-JIS: a name without a form there cannot be stored.
    if (!Utf8ToSjis(family)) continue;
    // Keeps the first of equal names and the order of the input; a sort would make this search
    // needless but reorder the list.
    if (std::find(offered.begin(), offered.end(), family) == offered.end()) {
      offered.push_back(family);
    }
  }
  return offered;
}

SettingsDialog::SettingsDialog(Settings& settings, const LayoutConfig& config, RegistryStore& store,
                               SettingsDialogHost& host, const std::vector<std::string>& fonts,
                               bool show_config_mode)
    : s_(settings), config_(config), store_(store), host_(host) {
  // Runs before the handlers are attached, so filling the controls cannot be taken for a change by
  // the player.
  Build(fonts, show_config_mode);
  // Both handlers capture this, so the dialog must stay at the same address for as long as its
  // model is in use.
  model_.on_change = [this](DialogModel&, DialogControl& control) { Changed(control); };
  model_.on_click = [this](DialogModel&, DialogControl& control) { Clicked(control); };
}

// The order matters: fonts are settled first, then the whole control tree goes into model_, and
// only then can Find reach controls by id to fill them.
void SettingsDialog::Build(const std::vector<std::string>& fonts, bool show_config_mode) {
  std::vector<std::string> font_items = OfferedFontNames(fonts);
  // The store wins over the working copy, and the name is converted to UTF-8 because the font list
  // is UTF-8.
  const std::string current_font =
      SjisToUtf8(store_.ReadString(config_.GAME_ID, "FontName", s_.FontName));
  auto chosen = std::find(font_items.begin(), font_items.end(), current_font);
  if (chosen == font_items.end()) {
    // A current font that is not offered, for instance one no longer installed, goes to the front
    // so that the list can show it. The insertion invalidates chosen, hence the new begin().
    font_items.insert(font_items.begin(), current_font);
    chosen = font_items.begin();
  }
  // Taken as an index now, because font_items is moved into the text page below and the iterator
  // would no longer refer to this list.
  const int font_index = static_cast<int>(chosen - font_items.begin());

  DialogControl tabs{.id = "PageControl1", .kind = ControlKind::kTabs, .value = kSoundTab};
  tabs.children = {Page("TabSheet1", "システム設定", SystemPage()),
                   Page("TabSheet2", "音設定", SoundPage()),
                   Page("TabSheet3", "テキスト設定", TextPage(std::move(font_items))),
                   Page("TabSheet4", "著作権表示", CreditsPage()),
                   Page("TabSheet5", "選択肢設定", PresetPage())};
  model_.caption = "設定";
  model_.width = 560;
  model_.height = 540;
  model_.controls = {
      tabs, {.id = "Button2", .kind = ControlKind::kButton, .caption = "閉じる", .closes_with = 0}};
  model_.default_button = "Button2";
  model_.cancel_button = "Button2";
  // Dereferenced without a test, as are the other direct Find calls here, so these ids must exist
  // in the pages built above.
  model_.Find("CheckBox17")->visible = show_config_mode;
  model_.Find("ComboBox1")->value = font_index;

  const std::string& section = config_.GAME_ID;
  // The store's value is preferred; the working value, already in stored form, is passed as the
  // default for a missing one.
  const auto stored = [&](std::string_view name, int working) {
    return store_.ReadInteger(section, name, working);
  };
  for (const ReadBack& r : kReadBacks) Show(model_, r.id, stored(r.name, r.working(s_)));
  // The offset is taken off again to get from stored to shown value: scale 3 selects item 2. Show
  // clamps the result if the stored number is out of range.
  for (const Binding& b : kBindings) Show(model_, b.id, stored(b.name, s_.*b.field) - b.offset);
  for (const Binding& b : kOpacityBindings) Show(model_, b.id, stored(b.name, s_.*b.field));
  for (std::size_t i = 0; i < kEffectChecks.size(); ++i) {
    Show(model_, kEffectChecks[i], stored("SE" + std::to_string(i), s_.SE[i]));
  }
  for (const VolumeBar& bar : kVolumeBars) {
    // The working volume is converted first, so that both possible sources are on the slider
    // scale: a working -7500 shows as -3000.
    Show(model_, bar.id, stored(bar.name, StoredFromVolume(s_.*bar.field)));
  }
  // The overall volume has no entry in the store, so the host is the only source.
  Show(model_, "TrackBar1", StoredFromVolume(host_.MasterVolume()));
  for (int n = 0; n < kPresets; ++n) {
    Show(model_, kPresetGroups[static_cast<std::size_t>(n)],
         stored(SettingVariableName(kFirstPresetVariable + n), host_.Preset(n)));
  }
  // Has to follow the colour bars, whose values it combines.
  SetBackgroundBars();
  text_look_changed_ = false;
}

// Expects the stored form; callers convert or add the offset beforehand. The store merges the
// value into its file at once, so closing the dialog needs no separate save.
void SettingsDialog::Write(std::string_view name, int value) {
  store_.WriteInteger(config_.GAME_ID, name, value);
}

// The swatch shows the bars' colour.
void SettingsDialog::SetBackgroundBars() {
  // Packs the colour as 0xRRGGBB: bars at 16, 32 and 48 give 0x102030. The bars run from 0 to 255,
  // so the three parts cannot overlap.
  model_.Find("Image1")->value = (model_.Find("TrackBar5")->value << 16) |
                                 (model_.Find("TrackBar6")->value << 8) |
                                 model_.Find("TrackBar7")->value;
}

// Tries the tables one after another and returns at the first match, so an id must appear in only
// one of them. An id found nowhere changes nothing.
void SettingsDialog::Changed(DialogControl& control) {
  const std::string_view id = control.id;
  for (const ReadBack& r : kReadBacks) {
    if (id != r.id) continue;
    // Returns without touching s_, so the working copy keeps the old mode or speed while the
    // dialog is open.
    Write(r.name, control.value);
    return;
  }
  // Common to both Binding tables. The working copy is set here, before the host calls that
  // follow, because those pass on or depend on the new value.
  const auto apply = [&](const Binding& b) {
    const int value = control.value + b.offset;
    Write(b.name, value);
    s_.*b.field = value;
    // Once set, the flag stays set: a later change to an unrelated control does not clear it.
    text_look_changed_ = text_look_changed_ || b.text_look;
  };
  for (const Binding& b : kBindings) {
    if (id != b.id) continue;
    apply(b);
    if (id == "CheckBox13") host_.RestartMusic();
    // Passes the working value, not control.value, since the offset is already in it: item 1 sets
    // scale 2.
    if (id == "RadioGroup11") host_.SetWindowScale(s_.WINDOW_SCALE);
    if (id == "RadioGroup12") host_.SetSmoothScaling(s_.SMOOTH_SCALING != 0);
    // The opacity bars are bound in a table of their own, so they never get here.
    if (id == "TrackBar5" || id == "TrackBar6" || id == "TrackBar7") SetBackgroundBars();
    return;
  }
  for (const Binding& b : kOpacityBindings) {
    if (id != b.id) continue;
    apply(b);
    return;
  }
  for (std::size_t i = 0; i < kEffectChecks.size(); ++i) {
    if (id != kEffectChecks[i]) continue;
    Write("SE" + std::to_string(i), control.value);
    s_.SE[i] = control.value;
    return;
  }
  for (const VolumeBar& bar : kVolumeBars) {
    if (id != bar.id) continue;
    // The slider value is stored as it is, while the working copy takes the DirectSound form:
    // -1200 is written and -3000 is kept. ApplyVolumes comes last so that it finds the new volume.
    Write(bar.name, control.value);
    s_.*bar.field = VolumeFromStored(control.value);
    host_.ApplyVolumes();
    return;
  }
  if (id == "TrackBar1") {
    // Goes to the host alone; neither the store nor s_ keeps the overall volume.
    host_.SetMasterVolume(VolumeFromStored(control.value));
    host_.ApplyVolumes();
    return;
  }
  for (int n = 0; n < kPresets; ++n) {
    if (id != kPresetGroups[static_cast<std::size_t>(n)]) continue;
    // A preset lives in three places that must agree: the store, the GV array and the host. For
    // the second group, n is 1, which means GV07, GV[7] and host preset 1.
    Write(SettingVariableName(kFirstPresetVariable + n), control.value);
    s_.GV[static_cast<std::size_t>(kFirstPresetVariable + n)] = control.value;
    host_.SetPreset(n, control.value);
    return;
  }
  if (id == "ComboBox1") {
    const std::optional<std::string> name =
        Utf8ToSjis(control.items[static_cast<std::size_t>(control.value)]);
    // A name that cannot be put in Shift-JIS leaves both the store and the working font as they
    // were.
    if (!name) return;
    store_.WriteString(config_.GAME_ID, "FontName", *name);
    s_.FontName = *name;
    text_look_changed_ = true;
  }
}

// Button2 needs no case here, because its closes_with value ends the dialog.
void SettingsDialog::Clicked(const DialogControl& control) {
  if (control.id == "Button1") {
    host_.PlaySampleVoice();
  } else if (control.id == "Button3") {
    // Resets the background colour and its opacity only; TXBG_A2, the bar in GroupBox4, keeps its
    // value.
    s_.TXBG_R = config_.TXW_COLOR_R;
    s_.TXBG_G = config_.TXW_COLOR_G;
    s_.TXBG_B = config_.TXW_COLOR_B;
    s_.TXBG_A = config_.TXW_ALPHA;
    const std::array<NamedInteger, 4> values = {{{"TXBG_R", s_.TXBG_R},
                                                 {"TXBG_G", s_.TXBG_G},
                                                 {"TXBG_B", s_.TXBG_B},
                                                 {"TXBG_A", s_.TXBG_A}}};
    // Written in one batch, so the file is loaded and saved once for the four values.
    store_.WriteIntegers(config_.GAME_ID, values);
    // Show assigns the controls directly and does not pass through Changed. That is why the store,
    // the working copy, the swatch and the flag are each updated by hand in this branch.
    Show(model_, "TrackBar5", s_.TXBG_R);
    Show(model_, "TrackBar6", s_.TXBG_G);
    Show(model_, "TrackBar7", s_.TXBG_B);
    Show(model_, "TrackBar8", s_.TXBG_A);
    SetBackgroundBars();
    // The window's tint changes with them, so the window is redrawn after the dialog.
    text_look_changed_ = true;
  }
}

}  // namespace tsumugi
