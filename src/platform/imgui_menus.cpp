/*
 * Turns MenuItem trees into ImGui calls, rebuilt each frame, and reports clicks through the
 * caller's MenuOutcome. The menu bar passes its entries to a routine that calls itself for
 * submenus, while the strip draws a single flat row of buttons. Nothing is remembered here between
 * frames, and the outcome is written only when something happens, so the caller has to supply a
 * fresh one per frame.
 */
#include "platform/imgui_menus.h"

#include <imgui.h>

namespace tsumugi {
namespace {

constexpr float kStripPadding = 2;

}  // namespace

void DrawMenuItems(const std::vector<MenuItem>& items, MenuOutcome& outcome, bool close) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MenuItem& item = items[i];
    if (!item.visible) continue;
    // Captions need not be unique, so entries are told apart by position.
    ImGui::PushID(static_cast<int>(i));
    // Tested before the submenu case, so an entry with an empty caption is a separator even if it
    // has items.
    if (item.caption.empty()) {
      ImGui::Separator();
    } else if (!item.items.empty()) {
      if (ImGui::BeginMenu(item.caption.c_str(), item.enabled)) {
        DrawMenuItems(item.items, outcome, close);
        // CloseCurrentPopup acts on the popup being filled, so it has to run before EndMenu. A
        // menu closed this way does not report submenu_open.
        if (close) {
          ImGui::CloseCurrentPopup();
        } else {
          outcome.submenu_open = true;
        }
        ImGui::EndMenu();
      }
    } else if (ImGui::MenuItem(item.caption.c_str(), nullptr, item.checked, item.enabled)) {
      outcome.chosen = item.command_id;
    }
    ImGui::PopID();
  }
}

float DrawMainMenuBar(const std::vector<MenuItem>& bar, MenuOutcome& outcome, bool close) {
  if (!ImGui::BeginMainMenuBar()) return 0;
  const float height = ImGui::GetWindowSize().y;
  DrawMenuItems(bar, outcome, close);
  ImGui::EndMainMenuBar();
  return height;
}

// Padding counts above and below: a frame height of 21 gives 21 + 2 * 2 = 25.
float ButtonStripHeight() { return ImGui::GetFrameHeight() + 2 * kStripPadding; }

void DrawButtonStrip(const std::vector<MenuItem>& buttons, const ScreenRect& area,
                     MenuOutcome& outcome) {
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(area.x), static_cast<float>(area.y)));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(area.width), ButtonStripHeight()));
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoFocusOnAppearing;
  // Begin reads the padding, so it is pushed first; it matches ButtonStripHeight, which leaves
  // room for exactly one row.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(kStripPadding, kStripPadding));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
  if (ImGui::Begin("##strip", nullptr, kFlags)) {
    bool first = true;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const MenuItem& button = buttons[i];
      // `first` follows the buttons actually drawn, not the index, so a hidden leading button
      // causes no stray SameLine.
      if (!button.visible || button.caption.empty()) continue;
      if (!first) ImGui::SameLine();
      first = false;
      ImGui::PushID(static_cast<int>(i));
      ImGui::BeginDisabled(!button.enabled);
      if (ImGui::Button(button.caption.c_str())) outcome.chosen = button.command_id;
      ImGui::EndDisabled();
      ImGui::PopID();
    }
  }
  // ImGui requires End whatever Begin returned.
  ImGui::End();
  ImGui::PopStyleVar(2);
}

}  // namespace tsumugi
