/*
 * Lets the developer pick a script of the data archive and starts the runner on it.
 * RunScriptSelector converts the names from Shift-JIS to UTF-8, runs the dialog modally and reads
 * the choice once it returns. Meanwhile a change of the mask brings back the full list and sets a
 * due time, and Tick narrows the list once that time is reached. The list's rows and shown_ are
 * rebuilt together, so a row number is also an index into shown_.
 */
#include "devtools/script_selector.h"

#include <algorithm>

#include "engine/form.h"
#include "platform/encoding.h"
#include "script/runner.h"
#include "script/script_store.h"

namespace tsumugi {
namespace {

constexpr const char* kMaskId = "FileMask";
constexpr const char* kListId = "ListBox1";
constexpr const char* kStartId = "Button1";

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

ScriptSelector::ScriptSelector() {
  model_.caption = "ScriptSelector";
  model_.width = 360;
  model_.height = 480;
  model_.controls = {
      {.id = kMaskId, .kind = ControlKind::kEdit, .caption = "FileMask", .live_text = true},
      {.id = kListId, .kind = ControlKind::kList, .value = -1, .height = 340},
      {.id = kStartId, .kind = ControlKind::kButton, .caption = "Executre"},
  };
  model_.default_button = kStartId;
  // The change callback carries no time, so the delay counts from the now_ that Open or Tick
  // stored last.
  model_.on_change = [this](DialogModel&, DialogControl& control) {
    if (control.id == kMaskId) MaskChanged(control.text, now_);
  };
  model_.on_click = [this](DialogModel&, DialogControl&) { Choose(); };
  model_.on_close = [this](DialogModel&, int) { shown_window_ = false; };
}

void ScriptSelector::Open(std::vector<std::string> names_utf8, std::uint32_t now) {
  now_ = now;
  shown_window_ = true;
  chosen_.clear();
  std::sort(names_utf8.begin(), names_utf8.end());
  all_ = std::move(names_utf8);
  Show(all_);
  model_.Find(kMaskId)->text = mask_;
  filter_due_.reset();
  if (!mask_.empty()) filter_due_ = now;
}

void ScriptSelector::Tick(std::uint32_t now) {
  now_ = now;
  if (!filter_due_ || now < *filter_due_) return;
  filter_due_.reset();
  // Both sides are upper-cased, so "ab" finds "Cab01"; the list keeps the name's own spelling.
  // Bytes of multi-byte UTF-8 characters lie outside a to z and pass unchanged.
  const std::string mask = UpperAscii(mask_);
  std::vector<std::string> narrowed;
  for (const std::string& name : all_) {
    if (UpperAscii(name).find(mask) != std::string::npos) narrowed.push_back(name);
  }
  Show(std::move(narrowed));
}

void ScriptSelector::MaskChanged(std::string mask, std::uint32_t now) {
  mask_ = std::move(mask);
  Show(all_);
  // An empty mask asks for everything at once; a word waits until the typing rests.
  if (mask_.empty()) {
    filter_due_.reset();
  } else {
    // Each change sets the due time anew: changes at 1000 and 1300 narrow the list once, at 2000.
    filter_due_ = now + kSelectorFilterDelayMs;
  }
}

void ScriptSelector::Show(std::vector<std::string> names) {
  shown_ = std::move(names);
  DialogControl& list = *model_.Find(kListId);
  list.rows.clear();
  for (const std::string& name : shown_) list.rows.push_back({name});
  // A row number kept from the old list would point at another name.
  list.value = -1;
}

void ScriptSelector::Choose() {
  const int row = model_.Find(kListId)->value;
  if (row < 0 || row >= static_cast<int>(shown_.size())) {
    model_.Refuse("Select a script.");
    return;
  }
  chosen_ = shown_[static_cast<std::size_t>(row)];
  model_.Close(1);
}

void RunScriptSelector(TForm1& f) {
  ScriptSelector& selector = f.devtools.selector;
  std::vector<std::string> names;
  for (const std::string& name : f.archives.data.names) names.push_back(SjisToUtf8(name));
  selector.Open(std::move(names), f.platform.Milliseconds());
  f.platform.RunModalDialog(selector.Model());
  // chosen_ is emptied by Open and filled only by Choose, so a window closed without a choice
  // leaves the runner untouched.
  if (selector.Chosen().empty()) return;
  const std::optional<std::string> name = Utf8ToSjis(selector.Chosen());
  if (!name) return;
  f.script.saved.call_depth = 0;
  f.script.saved.current_script_name = ScriptNameField(*name);
  if (!LoadScript(f, *name, kTargetScript)) return;
  ResetRunner(f);
  f.script.saved.runner_enabled = true;
}

}  // namespace tsumugi
