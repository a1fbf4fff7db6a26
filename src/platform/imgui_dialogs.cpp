#include "platform/imgui_dialogs.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "platform/ui_font.h"

namespace tsumugi {
namespace {

using Kind = DialogAction::Kind;

constexpr ImGuiWindowFlags kDialogFlags = ImGuiWindowFlags_NoSavedSettings;
const ImVec4 kProblemColour(0.75f, 0.18f, 0.15f, 1.0f);

void CentreNextWindow() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
}

// The size asked for, kept within the window; nothing when the dialog fits its controls.
bool NextWindowSize(const DialogModel& model, ImGuiCond condition) {
  if (model.width <= 0 || model.height <= 0) return false;
  const ImVec2 display = ImGui::GetMainViewport()->Size;
  ImGui::SetNextWindowSize(ImVec2(std::min(static_cast<float>(model.width), display.x * 0.9f),
                                  std::min(static_cast<float>(model.height), display.y * 0.85f)),
                           condition);
  return true;
}

// A round badge before the controls: "!" for errors, "i" for information, "?" for questions.
void DrawIcon(DialogIcon icon) {
  const float size = ImGui::GetFontSize() * 2;
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  const ImVec2 centre(corner.x + size / 2, corner.y + size / 2);
  ImU32 colour = IM_COL32(51, 69, 125, 255);
  const char* mark = "?";
  if (icon == DialogIcon::kError) {
    colour = IM_COL32(190, 46, 38, 255);
    mark = "!";
  } else if (icon == DialogIcon::kInfo) {
    mark = "i";
  }
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(centre, size / 2, colour);
  const ImVec2 mark_size = ImGui::CalcTextSize(mark);
  draw->AddText(ImVec2(centre.x - mark_size.x / 2, centre.y - mark_size.y / 2),
                IM_COL32(255, 255, 255, 255), mark);
  ImGui::Dummy(ImVec2(size, size));
}

float ButtonWidth(const DialogControl& button) {
  if (button.width > 0) return static_cast<float>(button.width);
  return std::max(ImGui::GetFontSize() * 6, ImGui::CalcTextSize(button.caption.c_str()).x +
                                                ImGui::GetStyle().FramePadding.x * 2);
}

// Where the row of buttons that ends the controls starts: those buttons sit at the bottom
// right, as in the desktop's own dialogs.
std::size_t ClosingRowStart(const std::vector<DialogControl>& controls) {
  std::size_t start = controls.size();
  while (start > 0 && controls[start - 1].kind == ControlKind::kButton) {
    --start;
    if (!controls[start].same_line) break;
  }
  return start;
}

// The width of a radio group's items side by side.
float RadioItemsWidth(const DialogControl& group) {
  const ImGuiStyle& style = ImGui::GetStyle();
  float width = 0;
  for (const std::string& item : group.items) {
    width += ImGui::GetFrameHeight() + style.ItemInnerSpacing.x +
             ImGui::CalcTextSize(item.c_str()).x + style.ItemSpacing.x;
  }
  return width;
}

// Scales the window's font for the controls drawn while it lives, the text box's own child
// window among them.
class WindowFontScale {
 public:
  explicit WindowFontScale(int points) {
    // Points at 96 dots per inch, as the desktop counts them.
    if (points > 0)
      ImGui::SetWindowFontScale(static_cast<float>(points) * 4 / 3 / ImGui::GetFontSize());
  }
  ~WindowFontScale() { ImGui::SetWindowFontScale(1); }
  WindowFontScale(const WindowFontScale&) = delete;
  WindowFontScale& operator=(const WindowFontScale&) = delete;
};

void NoteControls(const std::vector<DialogControl>& controls, UiFont& font) {
  for (const DialogControl& control : controls) {
    font.NoteText(control.caption);
    font.NoteText(control.text);
    for (const std::string& item : control.items) font.NoteText(item);
    for (const std::string& column : control.columns) font.NoteText(column);
    for (const std::vector<std::string>& row : control.rows) {
      for (const std::string& cell : row) font.NoteText(cell);
    }
    for (const CanvasText& text : control.texts) font.NoteText(text.text);
    NoteControls(control.children, font);
  }
}

}  // namespace

ImGuiDialog::ImGuiDialog(DialogModel& model, bool modal, int serial, DialogTextures* textures)
    : model_(model),
      modal_(modal),
      window_id_("###dialog" + std::to_string(serial)),
      textures_(textures) {}

void ImGuiDialog::NoteText(UiFont& font) const {
  font.NoteText(model_.caption);
  font.NoteText(model_.problem);
  NoteControls(model_.controls, font);
}

bool ImGuiDialog::Draw(const DialogKeys& keys, std::vector<DialogAction>& actions) {
  actions_ = &actions;
  was_typing_ = typing_;
  typing_ = false;
  const std::string id = model_.caption + window_id_;
  bool open = true;
  if (modal_) {
    // A modal popup has to be opened from inside a frame, and only once.
    if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
    CentreNextWindow();
    const bool sized = NextWindowSize(model_, ImGuiCond_Always);
    const ImGuiWindowFlags flags =
        kDialogFlags | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
        (sized ? ImGuiWindowFlags_NoResize : ImGuiWindowFlags_AlwaysAutoResize);
    if (!ImGui::BeginPopupModal(id.c_str(), nullptr, flags)) return true;
  } else {
    // Positions count from below the menu bar, which the windows leave free.
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    if (model_.left && model_.top) {
      ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + static_cast<float>(*model_.left),
                                     viewport->WorkPos.y + static_cast<float>(*model_.top)),
                              ImGuiCond_Appearing);
    } else {
      ImGui::SetNextWindowPos(viewport->GetWorkCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    }
    const bool sized = NextWindowSize(model_, ImGuiCond_FirstUseEver);
    const bool shown = ImGui::Begin(id.c_str(), &open,
                                    kDialogFlags | (sized ? 0 : ImGuiWindowFlags_AlwaysAutoResize));
    const ImVec2 corner = ImGui::GetWindowPos();
    model_.left = static_cast<int>(corner.x - viewport->WorkPos.x);
    model_.top = static_cast<int>(corner.y - viewport->WorkPos.y);
    if (!shown) {
      ImGui::End();
      return open;
    }
  }
  if (model_.icon != DialogIcon::kNone) {
    DrawIcon(model_.icon);
    ImGui::SameLine();
  }
  ImGui::BeginGroup();
  DrawControls(model_.controls, true);
  ImGui::EndGroup();
  if (!model_.problem.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, kProblemColour);
    ImGui::TextWrapped("%s", model_.problem.c_str());
    ImGui::PopStyleColor();
  }
  // Enter that ended an edit belongs to the edit box; Esc always leaves the dialog.
  if (keys.accept && !typing_ && !was_typing_) actions.push_back({Kind::kKey, {}, "Return"});
  if (keys.cancel) actions.push_back({Kind::kKey, {}, "Escape"});
  if (!typing_) {
    for (int i = 0; i < keys.up; ++i) actions.push_back({Kind::kKey, {}, "Up"});
    for (int i = 0; i < keys.down; ++i) actions.push_back({Kind::kKey, {}, "Down"});
  }
  if (modal_) {
    ImGui::EndPopup();
  } else {
    ImGui::End();
  }
  actions_ = nullptr;
  return open;
}

void ImGuiDialog::DrawControls(std::vector<DialogControl>& controls, bool top_level) {
  const std::size_t closing_row = top_level ? ClosingRowStart(controls) : controls.size();
  // The edit boxes of one list start in one column after the widest of their captions.
  const float outer_captions = edit_caption_width_;
  edit_caption_width_ = 0;
  for (const DialogControl& control : controls) {
    if (control.kind == ControlKind::kEdit && control.visible) {
      edit_caption_width_ =
          std::max(edit_caption_width_, ImGui::CalcTextSize(control.caption.c_str()).x);
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    DialogControl& control = controls[i];
    if (!control.visible) continue;
    if (i == closing_row) {
      float row = 0;
      for (std::size_t j = i; j < controls.size(); ++j) {
        if (controls[j].visible) row += ButtonWidth(controls[j]) + ImGui::GetStyle().ItemSpacing.x;
      }
      ImGui::Spacing();
      const float right = ImGui::GetWindowContentRegionMax().x + ImGui::GetStyle().ItemSpacing.x;
      ImGui::SetCursorPosX(std::max(ImGui::GetCursorPosX(), right - row));
    } else if (control.same_line) {
      ImGui::SameLine();
    }
    ImGui::PushID(control.id.c_str());
    ImGui::BeginDisabled(!control.enabled);
    DrawControl(control);
    ImGui::EndDisabled();
    ImGui::PopID();
  }
  edit_caption_width_ = outer_captions;
}

void ImGuiDialog::DrawControl(DialogControl& control) {
  const char* caption = control.caption.c_str();
  switch (control.kind) {
    case ControlKind::kLabel: {
      const float wrap = control.width > 0 ? static_cast<float>(control.width)
                                           : std::min(ImGui::GetFontSize() * 30,
                                                      ImGui::GetMainViewport()->Size.x * 0.7f);
      const WindowFontScale font(control.font_points);
      ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + wrap);
      ImGui::TextUnformatted(caption);
      ImGui::PopTextWrapPos();
      return;
    }
    case ControlKind::kButton:
      if (ImGui::Button(caption, ImVec2(ButtonWidth(control), 0))) Act(Kind::kClick, control, {});
      return;
    case ControlKind::kEdit:
    case ControlKind::kMultiLineEdit:
      DrawEdit(control);
      return;
    case ControlKind::kList:
      DrawList(control);
      return;
    case ControlKind::kDropDown: {
      const bool chosen =
          control.value >= 0 && control.value < static_cast<int>(control.items.size());
      ImGui::SetNextItemWidth(ItemWidth(control));
      if (ImGui::BeginCombo(
              caption,
              chosen ? control.items[static_cast<std::size_t>(control.value)].c_str() : "")) {
        for (std::size_t i = 0; i < control.items.size(); ++i) {
          ImGui::PushID(static_cast<int>(i));
          if (ImGui::Selectable(control.items[i].c_str(), static_cast<int>(i) == control.value)) {
            Act(Kind::kSet, control, std::to_string(i));
          }
          ImGui::PopID();
        }
        ImGui::EndCombo();
      }
      return;
    }
    case ControlKind::kRadioGroup: {
      // One block, so that a group placed on the same line sits beside the one before; its
      // items run across when they fit, else down.
      ImGui::BeginGroup();
      if (!control.caption.empty()) ImGui::TextUnformatted(caption);
      const bool across = RadioItemsWidth(control) <= ImGui::GetContentRegionAvail().x;
      for (std::size_t i = 0; i < control.items.size(); ++i) {
        if (across && i > 0) ImGui::SameLine();
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::RadioButton(control.items[i].c_str(), static_cast<int>(i) == control.value)) {
          Act(Kind::kSet, control, std::to_string(i));
        }
        ImGui::PopID();
      }
      ImGui::EndGroup();
      return;
    }
    case ControlKind::kCheckBox: {
      bool checked = control.value != 0;
      if (ImGui::Checkbox(caption, &checked)) Act(Kind::kSet, control, checked ? "1" : "0");
      return;
    }
    case ControlKind::kSlider:
    case ControlKind::kSpinBox: {
      int value = control.value;
      ImGui::SetNextItemWidth(ItemWidth(control));
      const bool changed = control.kind == ControlKind::kSlider
                               ? ImGui::SliderInt(caption, &value, control.min, control.max)
                               : ImGui::InputInt(caption, &value);
      value = std::clamp(value, control.min, std::max(control.min, control.max));
      if (changed && value != control.value) Act(Kind::kSet, control, std::to_string(value));
      return;
    }
    case ControlKind::kGroup:
      if (control.caption.empty()) {
        // A plain group is one block, so that what stands on the same line stands beside all
        // of it.
        ImGui::BeginGroup();
        DrawControls(control.children, false);
        ImGui::EndGroup();
        return;
      }
      ImGui::TextUnformatted(caption);
      ImGui::Separator();
      ImGui::Indent();
      DrawControls(control.children, false);
      ImGui::Unindent();
      return;
    case ControlKind::kTabs:
      DrawTabs(control);
      return;
    case ControlKind::kSwatch: {
      const auto channel = [&](int shift) {
        return static_cast<float>((control.value >> shift) & 0xFF) / 255.0f;
      };
      ImGui::ColorButton("##swatch", ImVec4(channel(16), channel(8), channel(0), 1.0f),
                         ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoDragDrop,
                         ImVec2(static_cast<float>(std::max(control.width, 16)),
                                static_cast<float>(std::max(control.height, 16))));
      return;
    }
    case ControlKind::kImage:
      DrawImage(control);
      return;
    case ControlKind::kCanvas:
      DrawCanvas(control);
      return;
  }
}

void ImGuiDialog::DrawEdit(DialogControl& control) {
  if (!control.caption.empty()) {
    const float left = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(control.caption.c_str());
    const float column =
        control.kind == ControlKind::kEdit ? edit_caption_width_ : ImGui::GetItemRectSize().x;
    ImGui::SameLine(left + column + ImGui::GetStyle().ItemSpacing.x);
  }
  // The box edits the model's text directly; the owner hears of it once the player is done.
  if (control.kind == ControlKind::kEdit) {
    ImGui::SetNextItemWidth(ItemWidth(control));
    // The box the dialog gives the focus to takes the keys from the start, as the player types.
    if (ImGui::IsWindowAppearing() && control.id == model_.focus) ImGui::SetKeyboardFocusHere();
    if (ImGui::InputText("##edit", &control.text) && control.live_text) {
      Act(Kind::kText, control, control.text);
    }
  } else {
    DrawMultiLineEdit(control);
    return;
  }
  if (ImGui::IsItemActive()) typing_ = true;
  if (ImGui::IsItemDeactivatedAfterEdit() && !control.live_text) {
    Act(Kind::kText, control, control.text);
  }
}

namespace {

// The caret's line, as the text box's callback sees it on every frame it is active.
int CaretCallback(ImGuiInputTextCallbackData* data) {
  int line = 0;
  for (int i = 0; i < data->CursorPos && i < data->BufTextLen; ++i) {
    if (data->Buf[i] == '\n') ++line;
  }
  *static_cast<int*>(data->UserData) = line;
  return 0;
}

}  // namespace

void ImGuiDialog::DrawMultiLineEdit(DialogControl& control) {
  const float height =
      control.height > 0 ? static_cast<float>(control.height) : ImGui::GetFontSize() * 8;
  const WindowFontScale font(control.font_points);
  const float line_height = ImGui::GetFontSize();
  float gutter = 0;
  if (control.line_numbers) {
    int lines = 1;
    for (char c : control.text) lines += c == '\n';
    gutter = ImGui::CalcTextSize(std::to_string(lines).c_str()).x + line_height;
  }
  const ImVec2 corner = ImGui::GetCursorScreenPos();
  if (gutter > 0) ImGui::SetCursorScreenPos(ImVec2(corner.x + gutter, corner.y));
  // The box's scrolling child is named after this window and the box's id (ImGui 1.86).
  const ImGuiID id = ImGui::GetID("##edit");
  int caret = control.caret_line;
  // A box that fills the row starts after the gutter and still reaches the row's end.
  const float width = ItemWidth(control) > 0 ? ItemWidth(control) - gutter : ItemWidth(control);
  const bool changed =
      ImGui::InputTextMultiline("##edit", &control.text, ImVec2(width, height),
                                ImGuiInputTextFlags_CallbackAlways, CaretCallback, &caret);
  const bool active = ImGui::IsItemActive();
  if (active) typing_ = true;
  const bool deactivated = ImGui::IsItemDeactivatedAfterEdit();
  // ImGui names the box's child window after the parent, the label and the id; versions
  // differ in whether the label is part of it.
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", id);
  const std::string parent = ImGui::GetCurrentWindow()->Name;
  ImGuiWindow* box = ImGui::FindWindowByName((parent + "/##edit_" + hex).c_str());
  if (box == nullptr) box = ImGui::FindWindowByName((parent + "/" + hex).c_str());
  if (box != nullptr) {
    // A first line the owner asked for is scrolled to once; after that the player scrolls.
    int& shown = scrolled_tops_[control.id];
    if (shown != control.top_line + 1) {
      ImGui::SetScrollY(box, static_cast<float>(control.top_line) * line_height);
      shown = control.top_line + 1;
    }
  }
  if (caret != control.caret_line) Act(Kind::kCaret, control, std::to_string(caret + 1));
  if (changed && control.live_text) Act(Kind::kText, control, control.text);
  if (deactivated && !control.live_text) Act(Kind::kText, control, control.text);
  if (gutter <= 0 || box == nullptr) return;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const float top = corner.y + ImGui::GetStyle().FramePadding.y;
  const ImVec2 clip_end(corner.x + gutter, corner.y + height);
  draw->PushClipRect(corner, clip_end, true);
  const int first = static_cast<int>(box->Scroll.y / line_height);
  const int rows = static_cast<int>(height / line_height) + 2;
  int lines = 1;
  for (char c : control.text) lines += c == '\n';
  for (int line = first; line < first + rows && line < lines; ++line) {
    const std::string number = std::to_string(line + 1);
    const float x = corner.x + gutter - line_height / 2 - ImGui::CalcTextSize(number.c_str()).x;
    draw->AddText(ImVec2(x, top + static_cast<float>(line) * line_height - box->Scroll.y),
                  ImGui::GetColorU32(ImGuiCol_TextDisabled), number.c_str());
  }
  draw->PopClipRect();
}

void ImGuiDialog::DrawList(DialogControl& control) {
  const int columns = std::max(1, static_cast<int>(control.columns.size()));
  const float height =
      control.height > 0 ? static_cast<float>(control.height) : ImGui::GetFontSize() * 12;
  const ImGuiTableFlags flags = ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg |
                                ImGuiTableFlags_ScrollY | ImGuiTableFlags_Resizable |
                                (control.sortable ? ImGuiTableFlags_Sortable : 0);
  if (!ImGui::BeginTable("##list", columns, flags, ImVec2(ItemWidth(control), height))) return;
  ImGui::TableSetupScrollFreeze(0, 1);
  for (std::size_t i = 0; i < control.columns.size(); ++i) {
    const int width = i < control.column_widths.size() ? control.column_widths[i] : 0;
    ImGui::TableSetupColumn(control.columns[i].c_str(),
                            width > 0 ? ImGuiTableColumnFlags_WidthFixed : 0,
                            static_cast<float>(width));
  }
  if (!control.columns.empty()) ImGui::TableHeadersRow();
  // ImGui only tells which header was clicked; the model orders the rows. The sort ImGui
  // starts a table with is not a click.
  if (ImGuiTableSortSpecs* specs = control.sortable ? ImGui::TableGetSortSpecs() : nullptr) {
    const bool first = sorted_lists_.insert(control.id).second;
    if (specs->SpecsDirty && !first && specs->SpecsCount > 0) {
      const auto column = static_cast<std::size_t>(specs->Specs[0].ColumnIndex);
      if (column < control.columns.size()) Act(Kind::kSort, control, control.columns[column]);
    }
    specs->SpecsDirty = false;
  }
  for (std::size_t row = 0; row < control.rows.size(); ++row) {
    const std::vector<std::string>& cells = control.rows[row];
    ImGui::TableNextRow();
    ImGui::PushID(static_cast<int>(row));
    ImGui::TableSetColumnIndex(0);
    // An unlabelled selectable under the cells, so that any text shows as it is.
    const bool selected = static_cast<int>(row) == control.value;
    if (ImGui::Selectable("##row", selected,
                          ImGuiSelectableFlags_SpanAllColumns |
                              ImGuiSelectableFlags_AllowDoubleClick |
                              ImGuiSelectableFlags_AllowItemOverlap)) {
      const std::string which = "#" + std::to_string(row + 1);
      if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) {
        Act(Kind::kDoubleClick, control, which);
      } else if (!selected) {
        Act(Kind::kSelect, control, which);
      }
    }
    // A newly selected row (by the owner, a key or a sort) is brought into view once.
    if (selected) {
      const auto seen = scrolled_to_.try_emplace(control.id, -1).first;
      if (seen->second != control.value) {
        seen->second = control.value;
        if (!ImGui::IsItemVisible()) ImGui::SetScrollHereY();
      }
    }
    for (int column = 0; column < columns && column < static_cast<int>(cells.size()); ++column) {
      if (column > 0) ImGui::TableSetColumnIndex(column);
      if (column == 0) ImGui::SameLine();
      ImGui::TextUnformatted(cells[static_cast<std::size_t>(column)].c_str());
    }
    ImGui::PopID();
  }
  ImGui::EndTable();
}

void ImGuiDialog::DrawTabs(DialogControl& control) {
  if (!ImGui::BeginTabBar("##tabs")) return;
  // A page the owner chose is brought forward once; after that ImGui follows the player.
  const auto shown = shown_tabs_.find(control.id);
  const bool owner_chose = shown == shown_tabs_.end() || shown->second != control.value;
  shown_tabs_[control.id] = control.value;
  for (std::size_t i = 0; i < control.children.size(); ++i) {
    DialogControl& page = control.children[i];
    if (!page.visible) continue;
    const bool wanted = static_cast<int>(i) == control.value;
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::BeginTabItem(page.caption.c_str(), nullptr,
                            owner_chose && wanted ? ImGuiTabItemFlags_SetSelected : 0)) {
      if (!wanted && !owner_chose) Act(Kind::kTab, control, page.caption);
      DrawControls(page.children, false);
      ImGui::EndTabItem();
    }
    ImGui::PopID();
  }
  ImGui::EndTabBar();
}

// A canvas is drawn white on its picture or on dark blue as a terminal, 1:1 when it fits and
// shrunk whole to the room there is when it does not; the pointer is told in its own pixels.
void ImGuiDialog::DrawCanvas(DialogControl& control) {
  const float width = static_cast<float>(std::max(1, control.width));
  const float height = static_cast<float>(std::max(1, control.height));
  // A window that fits its controls has no room of its own yet: the screen's edge bounds it.
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  const float room = model_.width > 0
                         ? ImGui::GetContentRegionAvail().x
                         : viewport->Pos.x + viewport->Size.x - ImGui::GetCursorScreenPos().x -
                               ImGui::GetStyle().WindowPadding.x;
  const float scale = room > 0 && room < width ? room / width : 1.0f;
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const ImVec2 end(origin.x + width * scale, origin.y + height * scale);
  ImGui::InvisibleButton("##canvas", ImVec2(end.x - origin.x, end.y - origin.y),
                         ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                             ImGuiButtonFlags_MouseButtonMiddle);
  const bool hovered = ImGui::IsItemHovered();
  ImDrawList* draw = ImGui::GetWindowDrawList();
  void* picture = textures_ == nullptr || control.image.bgr.empty()
                      ? nullptr
                      : textures_->Texture(control.image);
  if (picture != nullptr) {
    draw->AddImage(static_cast<ImTextureID>(picture), origin, end);
  } else {
    draw->AddRectFilled(origin, end, IM_COL32(0, 0, 160, 255));
  }
  draw->PushClipRect(origin, end, true);
  const float font_size = ImGui::GetFontSize() * scale;
  for (const CanvasText& text : control.texts) {
    const ImVec2 at(origin.x + static_cast<float>(text.x) * scale,
                    origin.y + static_cast<float>(text.y) * scale);
    // Over a picture the texts get a dark backing, or light pictures would swallow them.
    if (picture != nullptr) {
      const ImVec2 extent = ImGui::CalcTextSize(text.text.c_str());
      draw->AddRectFilled(at, ImVec2(at.x + extent.x * scale, at.y + extent.y * scale),
                          IM_COL32(0, 0, 0, 160));
    }
    draw->AddText(ImGui::GetFont(), font_size, at, IM_COL32(255, 255, 255, 255), text.text.c_str());
  }
  draw->PopClipRect();

  static constexpr const char* kButtons[] = {"left", "right", "middle"};
  CanvasPointerState& state = canvas_pointers_[control.id];
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  const int x = static_cast<int>((mouse.x - origin.x) / scale);
  const int y = static_cast<int>((mouse.y - origin.y) / scale);
  const std::string at = std::to_string(x) + " " + std::to_string(y);
  if ((hovered || state.held >= 0) && (x != state.x || y != state.y)) {
    Act(Kind::kPointerMove, control, at);
    state.x = x;
    state.y = y;
  }
  if (state.held < 0 && hovered) {
    for (int button = 0; button < 3; ++button) {
      if (!ImGui::IsMouseClicked(button)) continue;
      state.held = button;
      Act(Kind::kPointerPress, control, at + " " + kButtons[button]);
      break;
    }
  } else if (state.held >= 0 && ImGui::IsMouseReleased(state.held)) {
    Act(Kind::kPointerRelease, control, at + " " + kButtons[state.held]);
    state.held = -1;
  }
}

void ImGuiDialog::DrawImage(const DialogControl& control) {
  const DialogImage& image = control.image;
  const ImVec2 size(static_cast<float>(control.width > 0 ? control.width : image.width),
                    static_cast<float>(control.height > 0 ? control.height : image.height));
  void* texture = textures_ == nullptr || image.bgr.empty() ? nullptr : textures_->Texture(image);
  if (texture != nullptr) {
    ImGui::Image(static_cast<ImTextureID>(texture), size);
  } else {
    // Keeps its place, so the controls beside it do not move when a picture comes and goes.
    const ImVec2 corner = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddRect(corner, ImVec2(corner.x + size.x, corner.y + size.y),
                                        ImGui::GetColorU32(ImGuiCol_Border));
    ImGui::Dummy(size);
  }
}

float ImGuiDialog::ItemWidth(const DialogControl& control) const {
  if (control.width > 0) return static_cast<float>(control.width);
  // A dialog sized by its controls has no width to fill.
  return model_.width > 0 ? -FLT_MIN : ImGui::GetFontSize() * 20;
}

void ImGuiDialog::Act(Kind kind, const DialogControl& control, std::string argument) {
  actions_->push_back({kind, control.id, std::move(argument)});
}

}  // namespace tsumugi
