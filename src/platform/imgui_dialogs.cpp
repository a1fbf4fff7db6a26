#include "platform/imgui_dialogs.h"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <vector>

#include "platform/message_box_buttons.h"

namespace tsumugi {
namespace {

constexpr ImGuiWindowFlags kModalFlags =
    ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoCollapse;

// A modal popup has to be opened from inside a frame, and only once.
void KeepOpen(const char* id) {
  if (!ImGui::IsPopupOpen(id)) ImGui::OpenPopup(id);
}

void CentreNextWindow() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// A round badge before the text: "!" for errors, "i" for information, "?" for questions.
void DrawIcon(MessageBoxKind kind) {
  const float size = ImGui::GetFontSize() * 2;
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const ImVec2 centre(corner.x + size / 2, corner.y + size / 2);
  ImU32 colour = IM_COL32(60, 120, 210, 255);
  const char* mark = "?";
  if (kind == MessageBoxKind::kError) {
    colour = IM_COL32(200, 50, 50, 255);
    mark = "!";
  } else if (kind == MessageBoxKind::kInfo) {
    mark = "i";
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(centre, size / 2, colour);
  const ImVec2 mark_size = ImGui::CalcTextSize(mark);
  draw->AddText(ImVec2(centre.x - mark_size.x / 2, centre.y - mark_size.y / 2),
                IM_COL32(255, 255, 255, 255), mark);
  ImGui::Dummy(ImVec2(size, size));
}

}  // namespace

std::optional<MessageBoxResult> DrawMessageBox(const MessageBoxView& box, const DialogKeys& keys) {
  const std::string id = box.caption + "###message_box";
  KeepOpen(id.c_str());
  CentreNextWindow();
  std::optional<MessageBoxResult> result;
  if (!ImGui::BeginPopupModal(id.c_str(), nullptr,
                              kModalFlags | ImGuiWindowFlags_AlwaysAutoResize)) {
    return result;
  }
  DrawIcon(box.kind);
  ImGui::SameLine();
  const float wrap = std::min(ImGui::GetFontSize() * 30, ImGui::GetMainViewport()->Size.x * 0.7f);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
  ImGui::TextUnformatted(box.text.c_str());
  ImGui::PopTextWrapPos();
  ImGui::Spacing();

  const std::vector<MessageBoxButton> buttons = MessageBoxButtons(box.kind);
  const ImGuiStyle& style = ImGui::GetStyle();
  float button_width = ImGui::GetFontSize() * 6;
  for (const MessageBoxButton& button : buttons) {
    button_width = std::max(
        button_width, ImGui::CalcTextSize(button.caption.data()).x + style.FramePadding.x * 2);
  }
  const float row = button_width * static_cast<float>(buttons.size()) +
                    style.ItemSpacing.x * static_cast<float>(buttons.size() - 1);
  const float content = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + std::max(0.0f, (content - row) / 2));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (i > 0) ImGui::SameLine();
    if (ImGui::Button(buttons[i].caption.data(), ImVec2(button_width, 0))) {
      result = buttons[i].result;
    }
  }
  if (!result && keys.accept) result = AcceptingAnswer(box.kind);
  if (!result && keys.cancel) result = DecliningAnswer(box.kind);
  if (result) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return result;
}

std::optional<bool> DrawFolderChooser(FolderChooserState& state, const DialogKeys& keys) {
  constexpr const char* kId = "フォルダーの選択###folder_chooser";
  KeepOpen(kId);
  CentreNextWindow();
  const ImVec2 display = ImGui::GetMainViewport()->Size;
  ImGui::SetNextWindowSize(
      ImVec2(std::min(520.0f, display.x * 0.9f), std::min(400.0f, display.y * 0.85f)),
      ImGuiCond_Always);
  std::optional<bool> result;
  if (!ImGui::BeginPopupModal(kId, nullptr, kModalFlags | ImGuiWindowFlags_NoResize)) {
    return result;
  }
  FolderBrowser& browser = state.browser;
  bool moved = false;
  ImGui::SetNextItemWidth(-1);
  ImGui::InputText("##path", &state.path_field);
  const bool typed = state.path_field != browser.Current().string();
  if (keys.accept && typed) moved = browser.GoTo(state.path_field);
  if (!browser.Problem().empty()) {
    ImGui::TextColored(ImVec4(1.0f, 0.45f, 0.45f, 1.0f), "%s", browser.Problem().c_str());
  }

  const float footer = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
  // Moving changes the list being drawn, so the click is acted on after the loop.
  enum class Step { kNone, kUp, kEnter } step = Step::kNone;
  std::string target;
  if (ImGui::BeginChild("##folders", ImVec2(0, -footer), true)) {
    if (browser.Current().has_relative_path() && ImGui::Selectable("..")) step = Step::kUp;
    for (const std::string& name : browser.Subfolders()) {
      if (ImGui::Selectable((name + "/").c_str())) {
        step = Step::kEnter;
        target = name;
      }
    }
  }
  ImGui::EndChild();
  if (step == Step::kUp) {
    browser.Up();
    moved = true;
  } else if (step == Step::kEnter) {
    moved = browser.Enter(target);
  }
  if (moved) state.path_field = browser.Current().string();

  const float button_width = ImGui::GetFontSize() * 6;
  ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - button_width * 2 -
                       ImGui::GetStyle().ItemSpacing.x);
  // OK takes the typed path when it was edited without Enter.
  const bool ok = ImGui::Button("OK", ImVec2(button_width, 0)) || (keys.accept && !typed);
  if (ok && (state.path_field == browser.Current().string() || browser.GoTo(state.path_field))) {
    result = true;
  }
  ImGui::SameLine();
  if (ImGui::Button("キャンセル", ImVec2(button_width, 0)) || keys.cancel) result = false;
  if (result) ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  return result;
}

}  // namespace tsumugi
