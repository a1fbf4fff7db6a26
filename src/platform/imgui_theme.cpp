/*
 * Fills an ImGuiStyle with a light paper look: ImGui's light preset first, then sizes and colours
 * on top. A small shared palette supplies most colours, some of them thinned by Tint, while
 * in-between shades are written where they are used. Only the style passed in is changed, and any
 * colour not set here keeps the preset's value.
 */
#include "platform/imgui_theme.h"

namespace tsumugi {
namespace {

// Components are red, green, blue and alpha from 0 to 1. The palette is opaque; transparency is
// added where a colour is used.
const ImVec4 kInk(0.16f, 0.15f, 0.20f, 1.0f);
const ImVec4 kFaded(0.55f, 0.53f, 0.50f, 1.0f);
const ImVec4 kPaper(0.96f, 0.94f, 0.90f, 1.0f);
const ImVec4 kPaperLight(0.99f, 0.98f, 0.95f, 1.0f);
const ImVec4 kPaperDark(0.88f, 0.85f, 0.80f, 1.0f);
const ImVec4 kEdge(0.70f, 0.66f, 0.60f, 1.0f);
const ImVec4 kIndigo(0.20f, 0.27f, 0.49f, 1.0f);

// Replaces the alpha instead of scaling it: Tint(kEdge, 0.5f) is (0.70, 0.66, 0.60, 0.5).
ImVec4 Tint(ImVec4 colour, float alpha) { return ImVec4(colour.x, colour.y, colour.z, alpha); }

}  // namespace

void ApplyTheme(ImGuiStyle& style) {
  // Has to come before the assignments below, as it writes the colour table and would undo them.
  ImGui::StyleColorsLight(&style);
  style.WindowRounding = 6;
  style.ChildRounding = 4;
  style.FrameRounding = 4;
  style.PopupRounding = 4;
  style.GrabRounding = 4;
  style.TabRounding = 4;
  style.ScrollbarRounding = 6;
  style.WindowBorderSize = 1;
  style.FrameBorderSize = 1;  // edit fields stand out from the paper
  style.WindowPadding = ImVec2(12, 10);
  style.FramePadding = ImVec2(8, 4);
  style.ItemSpacing = ImVec2(8, 6);
  style.WindowTitleAlign = ImVec2(0.5f, 0.5f);

  ImVec4* colours = style.Colors;
  colours[ImGuiCol_Text] = kInk;
  colours[ImGuiCol_TextDisabled] = kFaded;
  colours[ImGuiCol_WindowBg] = kPaper;
  // Alpha 0 leaves child regions transparent, so the window's own background shows through.
  colours[ImGuiCol_ChildBg] = Tint(kPaperLight, 0.0f);
  colours[ImGuiCol_PopupBg] = kPaperLight;
  colours[ImGuiCol_Border] = kEdge;
  colours[ImGuiCol_FrameBg] = kPaperLight;
  colours[ImGuiCol_FrameBgHovered] = ImVec4(0.93f, 0.92f, 0.97f, 1.0f);
  colours[ImGuiCol_FrameBgActive] = ImVec4(0.88f, 0.89f, 0.96f, 1.0f);
  colours[ImGuiCol_TitleBg] = kPaperDark;
  colours[ImGuiCol_TitleBgActive] = ImVec4(0.82f, 0.78f, 0.71f, 1.0f);
  colours[ImGuiCol_TitleBgCollapsed] = kPaperDark;
  colours[ImGuiCol_MenuBarBg] = kPaperDark;
  colours[ImGuiCol_Button] = kPaperDark;
  colours[ImGuiCol_ButtonHovered] = ImVec4(0.80f, 0.82f, 0.91f, 1.0f);
  colours[ImGuiCol_ButtonActive] = ImVec4(0.66f, 0.71f, 0.86f, 1.0f);
  // One indigo at rising alpha marks selected, hovered and pressed rows. Over kPaper the red
  // channel goes from 0.96 to about 0.79, 0.72 and 0.62.
  colours[ImGuiCol_Header] = Tint(kIndigo, 0.22f);
  colours[ImGuiCol_HeaderHovered] = Tint(kIndigo, 0.32f);
  colours[ImGuiCol_HeaderActive] = Tint(kIndigo, 0.45f);
  colours[ImGuiCol_CheckMark] = kIndigo;
  colours[ImGuiCol_SliderGrab] = Tint(kIndigo, 0.75f);
  colours[ImGuiCol_SliderGrabActive] = kIndigo;
  colours[ImGuiCol_Separator] = kEdge;
  colours[ImGuiCol_Tab] = kPaperDark;
  colours[ImGuiCol_TabHovered] = ImVec4(0.93f, 0.90f, 0.85f, 1.0f);
  colours[ImGuiCol_TabActive] = kPaperLight;
  // The unfocused pair repeats the focused one, so tabs do not change colour when their window
  // loses focus.
  colours[ImGuiCol_TabUnfocused] = kPaperDark;
  colours[ImGuiCol_TabUnfocusedActive] = kPaperLight;
  colours[ImGuiCol_TableHeaderBg] = kPaperDark;
  colours[ImGuiCol_TableBorderStrong] = kEdge;
  colours[ImGuiCol_TableBorderLight] = Tint(kEdge, 0.5f);
  // Black at 3 percent darkens alternate rows slightly whatever lies beneath: 0.96 becomes about
  // 0.93.
  colours[ImGuiCol_TableRowBgAlt] = ImVec4(0.0f, 0.0f, 0.0f, 0.03f);
  // Dims what lies behind a modal window but keeps it visible: a white pixel's red falls to 0.65 +
  // 0.35 * 0.10 = 0.685.
  colours[ImGuiCol_ModalWindowDimBg] = ImVec4(0.10f, 0.10f, 0.15f, 0.35f);
}

}  // namespace tsumugi
