#pragma once
// The script selector "ScriptSelector": every script of the data archive in a list narrowed by
// a file mask, from which the developer starts one at its first line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialog_model.h"

namespace tsumugi {

class TForm1;

// Typing waits this long after the last key before the list is narrowed.
inline constexpr std::uint32_t kSelectorFilterDelayMs = 700;

class ScriptSelector {
 public:
  ScriptSelector();
  ScriptSelector(const ScriptSelector&) = delete;  // the dialog's callbacks point here
  ScriptSelector& operator=(const ScriptSelector&) = delete;

  // Shows every name, sorted; a mask left from the last time narrows at the next tick.
  void Open(std::vector<std::string> names_utf8, std::uint32_t now);
  // Narrows the list once the mask has rested for the delay.
  void Tick(std::uint32_t now);

  DialogModel& Model() { return model_; }
  const DialogModel& Model() const { return model_; }
  // Between Open and the window's closing.
  bool IsShown() const { return shown_window_; }
  const std::string& Mask() const { return mask_; }
  const std::vector<std::string>& Shown() const { return shown_; }
  // The name the developer started, empty when they closed the window.
  const std::string& Chosen() const { return chosen_; }

 private:
  void MaskChanged(std::string mask, std::uint32_t now);
  void Show(std::vector<std::string> names);
  void Choose();

  DialogModel model_;
  std::vector<std::string> all_;
  std::vector<std::string> shown_;
  std::string mask_;
  std::optional<std::uint32_t> filter_due_;
  std::uint32_t now_ = 0;
  std::string chosen_;
  bool shown_window_ = false;
};

// Shows the selector modally and starts the chosen script from its first line.
void RunScriptSelector(TForm1& f);

}  // namespace tsumugi
